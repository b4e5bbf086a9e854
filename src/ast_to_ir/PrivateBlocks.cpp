#include "PrivateBlocks.h"

#include "AttributedBlocks.h"
#include "diagnostics/Exceptions.h"

#include <vector>

namespace TONARC::IR {

namespace {

class BlockCopier {
  public:
    BlockCopier(Module& module, std::uint64_t maxEvents)
        : HasAttributes(module), Target(module), MaxEvents(maxEvents) {
        for (const auto& block : module.Blocks) {
            Elements += block.Events.size();
        }
    }

    // Notes and rests, nearly every element, are passed over without being read whole.
    bool HasReferences(Index index) const {
        const ElementList& events = Target.Blocks.at(index).Events;
        for (std::size_t i = events.SkipNotesAndRests(0); i < events.size();
             i = events.SkipNotesAndRests(i + 1)) {
            if (std::holds_alternative<BlockReference>(events[i])) {
                return true;
            }
        }
        return false;
    }

    // Whether the block or any block it plays carries attributes; only asked of the blocks
    // the converter made.
    AttributedBlocks HasAttributes;

    std::uint32_t DeepCopy(Index index) {
        Count(Target.Blocks.at(index).Events.size());
        Block copy = Target.Blocks[index];
        for (std::size_t i = copy.Events.SkipNotesAndRests(0); i < copy.Events.size();
             i = copy.Events.SkipNotesAndRests(i + 1)) {
            const BlockElement element = copy.Events[i];
            if (const auto* reference = std::get_if<BlockReference>(&element)) {
                copy.Events.Set(i, BlockReference{DeepCopy(reference->BlockID)});
            }
        }
        Target.Blocks.push_back(std::move(copy));
        // Fewer blocks than 2^32: each copy holds elements, which the limit bounds.
        return static_cast<std::uint32_t>(Target.Blocks.size() - 1);
    }

    // Counts the elements a deep copy of the block would add, in the order DeepCopy counts
    // them, without making it.
    void CountCopy(Index index) {
        const ElementList& events = Target.Blocks.at(index).Events;
        Count(events.size());
        Uncopied += events.size();
        for (std::size_t i = events.SkipNotesAndRests(0); i < events.size();
             i = events.SkipNotesAndRests(i + 1)) {
            const BlockElement element = events[i];
            if (const auto* reference = std::get_if<BlockReference>(&element)) {
                CountCopy(reference->BlockID);
            }
        }
    }

    std::uint64_t GetUncopied() const { return Uncopied; }

  private:
    void Count(std::uint64_t size) {
        if (Elements > MaxEvents || size > MaxEvents - Elements) {
            throw Exceptions::MessageException({Message::MessageKind::Error,
                                                Message::MessageID::TooManyEvents,
                                                Target.Name,
                                                {0, 0},
                                                {std::to_string(MaxEvents)}});
        }
        Elements += size;
    }

    Module& Target;
    std::uint64_t MaxEvents;
    std::uint64_t Elements = 0;
    std::uint64_t Uncopied = 0;
};

// Calls f(item, processed, copied, played) for every track item in walk order: whether an
// attribute applies to what the item plays, whether the item plays nested blocks under one,
// and whether its composition may be played (every one without a list of them).
template <typename F>
void ForEachItem(Module& module, BlockCopier& copier, const std::vector<bool>& played, F&& f) {
    ForEachTrackItem(module, played, [&](TrackItem& item, bool enclosed, bool isPlayed) {
        // The IR processor copies an item's own block anyway; only the blocks it refers to
        // are shared.
        const bool processed = enclosed || copier.HasAttributes(item.BlockID);
        f(item, processed, processed && copier.HasReferences(item.BlockID), isPlayed);
    });
}

} // namespace

// The last item that needs a copy of a block takes the block itself, unless an item that
// leaves it as it is plays it too: nothing reads the block after that item has changed it.
// Its copy still counts toward the limit, as it always has. An item of a composition that is
// never played is given no copy either: the IR processor only reads what it plays, and reads
// it before the item that takes the block changes it, as that item comes later in the walk.
std::uint64_t GivePrivateBlocks(Module& module, std::uint64_t maxEvents,
                                const std::vector<bool>& played) {
    BlockCopier copier(module, maxEvents);
    // Most songs need no copy at all, and then hold no count per block for them either.
    bool anyCopied = false;
    ForEachItem(module, copier, played,
                [&anyCopied](const TrackItem&, bool, bool copied, bool) { anyCopied |= copied; });
    if (!anyCopied) {
        return 0;
    }
    std::vector<std::uint32_t> copiesLeft(module.Blocks.size(), 0);
    std::vector<bool> playedAsIs(module.Blocks.size(), false);
    ForEachItem(module, copier, played,
                [&](const TrackItem& item, bool processed, bool copied, bool) {
                    if (copied) {
                        ++copiesLeft[item.BlockID];
                    } else if (!processed) {
                        playedAsIs[item.BlockID] = true;
                    }
                });
    ForEachItem(module, copier, played, [&](TrackItem& item, bool, bool copied, bool isPlayed) {
        if (!copied) {
            return;
        }
        if ((--copiesLeft[item.BlockID] == 0 && !playedAsIs[item.BlockID]) || !isPlayed) {
            copier.CountCopy(item.BlockID);
        } else {
            item.BlockID = copier.DeepCopy(item.BlockID);
        }
    });
    return copier.GetUncopied();
}

} // namespace TONARC::IR
