#include "IRProcessor.h"

#include "diagnostics/Exceptions.h"
#include "ir/Limits.h"

#include <string>
#include <utility>

namespace TONARC::IR {

using Message::MessageID;
using Message::MessageKind;

// Pushes one level for the lifetime of the scope; a list that fails to push leaves no level.
class IRProcessor::ScopedAttributes {
  public:
    ScopedAttributes(IRProcessor& owner, const AST::AttributeList& attributes,
                     bool onTrackItem = false)
        : Owner(owner) {
        Owner.PushAttributes(attributes, onTrackItem);
    }
    ~ScopedAttributes() { Owner.PopAttributes(); }
    ScopedAttributes(const ScopedAttributes&) = delete;
    ScopedAttributes& operator=(const ScopedAttributes&) = delete;

  private:
    IRProcessor& Owner;
};

IRProcessor::IRProcessor(IR::Module module, Message::MessageCallback callback)
    : IRProcessor(std::move(module), std::move(callback), {}) {}

IRProcessor::IRProcessor(IR::Module module, Message::MessageCallback callback,
                         AttributeProcessorMap processors, std::uint64_t maxEvents,
                         std::uint64_t uncopied, std::vector<bool> played)
    : CompilerBase(std::move(callback)), Module(std::move(module)),
      AttributeProcessors(std::move(processors)), MaxEvents(maxEvents), Uncopied(uncopied),
      Played(std::move(played)) {}

bool IRProcessor::Process() {
    return RunGuarded(
        [&] {
            EventCount = Uncopied;
            for (const auto& block : Module.Blocks) {
                EventCount += block.Events.size();
            }
            UsesLeft.assign(Module.Blocks.size(), 0);
            Attributed.emplace(Module);
            Shared.assign(Module.Blocks.size(), false);
            // Exactly the items that find a processor around them when they are walked.
            ForEachTrackItem(Module, {}, [&](const TrackItem& item, bool enclosed, bool) {
                if (IsProcessed(enclosed, item.BlockID)) {
                    ++UsesLeft.at(item.BlockID);
                } else {
                    Shared.at(item.BlockID) = true;
                }
            });
            std::size_t index = 0;
            for (auto& composition : Module.Compositions) {
                ProcessComposition(composition, Played.empty() || Played.at(index++));
            }
            return !HasErrors();
        },
        [&](const std::string& what) -> Message::MessageItem {
            return {MessageKind::FatalError,
                    MessageID::InternalCompilerErrorInIRProcessor,
                    Module.Name,
                    {0, 0},
                    {what}};
        });
}

void IRProcessor::ProcessComposition(Composition& composition, bool played) {
    ScopedAttributes scope(*this, composition.Attributes);
    for (auto& list : composition.TrackLists) {
        ProcessTrackList(list, played);
    }
}

void IRProcessor::ProcessTrackList(TrackList& list, bool played) {
    ScopedAttributes listScope(*this, Module.AttributesOf(list));
    for (auto& track : Module.TracksOf(list)) {
        ScopedAttributes trackScope(*this, Module.AttributesOf(track));
        std::uint32_t position = 0;
        for (auto& item : Module.ItemsOf(track)) {
            ScopedAttributes itemScope(*this, Module.AttributesOf(track, position++), true);
            // The limit counts the elements of every item, also of one that plays the block
            // in place or leaves it as it is.
            ReserveElements(Module.Blocks[item.BlockID].Events.size());
            // Without a processor around it or in it, processing changes nothing: the item
            // plays the block as it is, and so does every item like it.
            if (!IsProcessed(ActiveProcessors != 0, item.BlockID)) {
                continue;
            }
            // Only track items play a phrase's root block, so after its last item nothing
            // reads it and that item processes it in place, unless items that leave it as it
            // is play it too; every other item takes a copy, made when its first event
            // changes. An item that is never played needs none: it reads the block, which no
            // item has changed yet, and keeps nothing.
            const bool copied = --UsesLeft[item.BlockID] != 0 || Shared[item.BlockID];
            ProcessBlock(item.BlockID, played, copied && played ? &item : nullptr);
            RepeatItem(item, played);
        }
    }
}

// A module holds fewer blocks than 2^32: each comes from a phrase, an item or a block of at
// least one element, and the source and the elements are bounded far below that.
std::uint32_t IRProcessor::LastBlock() const {
    return static_cast<std::uint32_t>(Module.Blocks.size() - 1);
}

// Whether a processor around the item, the block or one it plays carries attributes.
bool IRProcessor::IsProcessed(bool enclosed, Index index) {
    return enclosed || (*Attributed)(index);
}

// Refused before the elements are made, so memory never grows past the limit.
void IRProcessor::ReserveElements(std::uint64_t count) {
    if (EventCount > MaxEvents || count > MaxEvents - EventCount) {
        throw Exceptions::MessageException({MessageKind::Error,
                                            MessageID::TooManyEvents,
                                            Module.Name,
                                            {0, 0},
                                            {std::to_string(MaxEvents)}});
    }
    EventCount += count;
}

// An item played several times plays a block that refers to its processed block that many
// times; each reference starts where the one before ended. Two repeats on one item multiply.
// An item that is not kept only counts them.
void IRProcessor::RepeatItem(TrackItem& item, bool kept) {
    const Level& level = ProcessorStack.back();
    for (const auto& run : level.Runs) {
        const std::uint32_t count = level.Processors[run.Processor]->GetRepeatCount();
        if (count == 1) {
            continue;
        }
        for (std::uint64_t i = 0; i < run.Count; ++i) {
            ReserveElements(count);
            if (!kept) {
                continue;
            }
            Block repeated;
            repeated.Events.assign(count, BlockReference{item.BlockID});
            Module.Blocks.push_back(std::move(repeated));
            item.BlockID = LastBlock();
        }
    }
}

// A block holds events and references to blocks; another kind must be handled here.
static_assert(std::variant_size_v<IR::BlockElement> == 2);

namespace {

// Whether processing left the event as it was: notes and rests, nearly every event of a block,
// are compared; any other kind counts as changed.
bool Unchanged(const Event& before, const Event& after) {
    if (before.Time != after.Time || before.Value.index() != after.Value.index()) {
        return false;
    }
    if (const auto* note = std::get_if<Note>(&before.Value)) {
        const Note& other = std::get<Note>(after.Value);
        return note->Number.Name == other.Number.Name &&
               note->Number.Octave == other.Number.Octave && note->OnVelocity == other.OnVelocity &&
               note->Duration == other.Duration && note->OffVelocity == other.OffVelocity &&
               note->Location == other.Location;
    }
    if (const auto* rest = std::get_if<Rest>(&before.Value)) {
        return rest->Duration == std::get<Rest>(after.Value).Duration;
    }
    return false;
}

} // namespace

void IRProcessor::ProcessBlock(Index index, bool kept, TrackItem* copyFor) {
    ScopedAttributes scope(*this, Module.Blocks[index].Attributes);
    // Blocks grows below a track item only by the copy of its own block, and does not move
    // what it holds, so the lists stay where they are.
    ElementList* events = &Module.Blocks[index].Events;
    // Without a processor, only references to blocks are followed: notes and rests are
    // passed over without being read.
    if (ActiveProcessors == 0) {
        for (std::size_t i = events->SkipNotesAndRests(0); i < events->size();
             i = events->SkipNotesAndRests(i + 1)) {
            const BlockElement element = (*events)[i];
            if (const auto* reference = std::get_if<1>(&element)) {
                ProcessBlock(reference->BlockID, kept, nullptr);
            }
        }
        return;
    }
    // A nested block restores the processors on its way out, so they stay active here.
    for (std::size_t i = 0; i < events->size(); ++i) {
        BlockElement element = (*events)[i];
        if (const auto* reference = std::get_if<1>(&element)) {
            ProcessBlock(reference->BlockID, kept, nullptr);
            continue;
        }
        auto& event = std::get<0>(element);
        const Event before = event;
        for (auto level = ProcessorStack.rbegin(); level != ProcessorStack.rend(); ++level) {
            for (const auto& run : level->Runs) {
                IAttributeProcessor& processor = *level->Processors[run.Processor];
                for (std::uint64_t k = 0; k < run.Count; ++k) {
                    processor.Process(event);
                }
            }
        }
        if (!kept || Unchanged(before, event)) {
            continue;
        }
        // The item's own copy, taken at the first change; until then it plays the block.
        if (copyFor != nullptr) {
            Block copy = Module.Blocks[index];
            Module.Blocks.push_back(std::move(copy));
            copyFor->BlockID = LastBlock();
            events = &Module.Blocks[LastBlock()].Events;
            copyFor = nullptr;
        }
        events->Set(i, element);
    }
    // An item that plays the block as it is, having changed nothing, leaves it for the
    // items after it only as it is.
    if (copyFor != nullptr) {
        Shared.at(index) = true;
    }
}

// Each attribute is checked in its turn, so its messages come in the list's order; one that
// does what the one before it does only counts once more, and one that does what an earlier
// one does plays that one's processor.
void IRProcessor::PushAttributes(const AST::AttributeList& attributes, bool onTrackItem) {
    // Nearly every block has none.
    if (attributes.empty()) {
        ProcessorStack.emplace_back();
        return;
    }
    Level level;
    // The first processor of each key.
    std::unordered_map<std::uint64_t, std::uint32_t> known;
    std::uint64_t count = 0;
    for (const auto& attribute : attributes) {
        const auto found = AttributeProcessors.find(std::string(attribute.Name));
        if (found == AttributeProcessors.end()) {
            throw Exceptions::MessageException({MessageKind::Error,
                                                MessageID::InvalidAttribute,
                                                Module.Name,
                                                attribute.Location,
                                                {attribute.Name}});
        }
        if (!onTrackItem && found->second->TrackItemOnly()) {
            throw Exceptions::MessageException({MessageKind::Error,
                                                MessageID::AttributeOnlyOnTrackItem,
                                                Module.Name,
                                                attribute.Location,
                                                {attribute.Name}});
        }
        std::unique_ptr<IAttributeProcessor> processor = found->second->CreateProcessor(attribute);
        ++count;
        if (!level.Runs.empty() &&
            level.Processors[level.Runs.back().Processor]->SameAs(*processor)) {
            ++level.Runs.back().Count;
            continue;
        }
        const std::uint64_t key = processor->Key();
        const auto same = key != 0 ? known.find(key) : known.end();
        std::uint32_t number = 0;
        if (same != known.end() && level.Processors[same->second]->SameAs(*processor)) {
            number = same->second;
        } else {
            number = static_cast<std::uint32_t>(level.Processors.size());
            level.Processors.push_back(std::move(processor));
            if (key != 0 && same == known.end()) {
                known.emplace(key, number);
            }
        }
        level.Runs.push_back({number, 1});
    }
    ActiveProcessors += count;
    ProcessorStack.push_back(std::move(level));
}

void IRProcessor::PopAttributes() {
    for (const auto& run : ProcessorStack.back().Runs) {
        ActiveProcessors -= run.Count;
    }
    ProcessorStack.pop_back();
}

} // namespace TONARC::IR
