#include "PrivateBlocks.h"

#include "diagnostics/Exceptions.h"

#include <vector>

namespace TONARC::IR {

namespace {

class BlockCopier {
  public:
    BlockCopier(Module& module, std::uint64_t maxEvents)
        : Target(module), MaxEvents(maxEvents), Attributed(module.Blocks.size(), Unknown) {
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
    // the converter made, each answered once.
    bool HasAttributes(Index index) {
        if (Attributed.at(index) != Unknown) {
            return Attributed[index] == Yes;
        }
        bool found = !Target.Blocks[index].Attributes.empty();
        // Blocks does not grow while it is asked, so the list stays where it is.
        const ElementList& events = Target.Blocks[index].Events;
        for (std::size_t i = events.SkipNotesAndRests(0); !found && i < events.size();
             i = events.SkipNotesAndRests(i + 1)) {
            const BlockElement element = events[i];
            if (const auto* reference = std::get_if<BlockReference>(&element)) {
                found = HasAttributes(reference->BlockID);
            }
        }
        Attributed[index] = found ? Yes : No;
        return found;
    }

    std::uint32_t DeepCopy(Index index) {
        const std::uint64_t size = Target.Blocks.at(index).Events.size();
        if (Elements > MaxEvents || size > MaxEvents - Elements) {
            throw Exceptions::MessageException({Message::MessageKind::Error,
                                                Message::MessageID::TooManyEvents,
                                                Target.Name,
                                                {0, 0},
                                                {std::to_string(MaxEvents)}});
        }
        Elements += size;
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

  private:
    static constexpr signed char Unknown = -1;
    static constexpr signed char No = 0;
    static constexpr signed char Yes = 1;

    Module& Target;
    std::uint64_t MaxEvents;
    std::uint64_t Elements = 0;
    std::vector<signed char> Attributed;
};

} // namespace

void GivePrivateBlocks(Module& module, std::uint64_t maxEvents) {
    BlockCopier copier(module, maxEvents);
    for (auto& composition : module.Compositions) {
        for (auto& list : composition.TrackLists) {
            for (auto& track : list.Tracks) {
                std::uint32_t position = 0;
                for (auto& item : track.Items) {
                    const bool enclosed = !composition.Attributes.empty() ||
                                          !list.Attributes.empty() ||
                                          !list.AttributesOf(track).empty() ||
                                          !list.AttributesOf(track, position).empty();
                    ++position;
                    // The IR processor copies an item's own block anyway; only the blocks it
                    // refers to are shared.
                    if ((enclosed || copier.HasAttributes(item.BlockID)) &&
                        copier.HasReferences(item.BlockID)) {
                        item.BlockID = copier.DeepCopy(item.BlockID);
                    }
                }
            }
        }
    }
}

} // namespace TONARC::IR
