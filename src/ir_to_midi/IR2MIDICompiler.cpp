#include "IR2MIDICompiler.h"

#include "ExtendedCommandProcessors.h"
#include "InsertCommandProcessor.h"
#include "PanpotCommandProcessor.h"
#include "ProgramCommandProcessor.h"
#include "SortByTime.h"
#include "TempoCommandProcessor.h"
#include "VolumeCommandProcessor.h"
#include "diagnostics/Exceptions.h"
#include "ir/Commands.h"
#include "memory/HugePages.h"
#include "syntax_tree/Overloaded.h"

#include <algorithm>
#include <utility>

namespace TONARC::IR2MIDI {

using Exceptions::MessageException;
using Message::MessageID;
using Message::MessageKind;
using Message::SourceLocation;

namespace {

// Pops the composition stack however the compilation of the composition ends, and keeps the
// marks of the compositions on it, so that a circular insert is found without a search.
class StackEntryGuard {
  public:
    StackEntryGuard(std::deque<CompositionStackEntry>& stack, CompositionStackEntry entry,
                    std::vector<std::uint8_t>& onStack)
        : Stack(stack), OnStack(onStack), Index(entry.Index) {
        if (OnStack.size() <= Index) {
            OnStack.resize(Index + 1);
        }
        OnStack[Index] = 1;
        Stack.push_back(std::move(entry));
    }
    ~StackEntryGuard() {
        Stack.pop_back();
        OnStack[Index] = 0;
    }
    StackEntryGuard(const StackEntryGuard&) = delete;
    StackEntryGuard& operator=(const StackEntryGuard&) = delete;

  private:
    std::deque<CompositionStackEntry>& Stack;
    std::vector<std::uint8_t>& OnStack;
    IR::Index Index;
};

// The limits on what one compilation places, and the range checks of what it writes: none of
// them can be worked around by the statements that follow, so the first one ends the whole
// compilation and is reported once, also from deep inside inserted compositions.
bool EndsCompilation(MessageID id) {
    switch (id) {
    case MessageID::TimeOutOfRange:
    case MessageID::TooManyEvents:
    case MessageID::NestingTooDeep:
    case MessageID::NoteOutOfRange:
    case MessageID::TooManyInserts:
    case MessageID::TimeGapTooLong:
        return true;
    default:
        return false;
    }
}

} // namespace

IR2MIDICompiler::IR2MIDICompiler(IR::Module module, Message::MessageCallback callback)
    : CompilerBase(std::move(callback)), Module(std::move(module)) {
    Limits.SourceName = Module.Name;
    RegisterProcessor(std::make_unique<InsertCommandProcessor>(this));
    RegisterProcessor(std::make_unique<PanpotCommandProcessor>(this));
    RegisterProcessor(std::make_unique<ProgramCommandProcessor>(this));
    RegisterProcessor(std::make_unique<TempoCommandProcessor>(this));
    RegisterProcessor(std::make_unique<VolumeCommandProcessor>(this));
    for (auto& processor : CreateExtendedCommandProcessors(this)) {
        RegisterProcessor(std::move(processor));
    }
}

IR2MIDICompiler::~IR2MIDICompiler() = default;

void IR2MIDICompiler::RegisterProcessor(std::unique_ptr<ICommandProcessor> processor) {
    auto name = processor->GetCommandName();
    CommandProcessors.insert_or_assign(std::move(name), std::move(processor));
}

std::vector<std::string> IR2MIDICompiler::GetCommandNames() const {
    std::vector<std::string> names;
    for (const auto& entry : CommandProcessors) {
        names.push_back(entry.first);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IR2MIDICompiler::Compile(const std::string& entryName) {
    return RunGuarded(
        [&] {
            // Phrases are placed by index; their names are no longer needed. The memory they
            // and the source text held lies between blocks still in use and is too small for
            // the events of a track: it goes back to the system rather than stay resident.
            Module.BlockNameMap = {};
            Memory::ReleaseFreeHeap();
            CompileComposition(entryName, {0, 0});
            // Every event has been placed; the blocks are no longer needed.
            Module.Blocks = {};
            EventCounts = {};
            Memory::ReleaseFreeHeap();
            Finalize();
            return !HasErrors();
        },
        [&](const std::string& what) -> Message::MessageItem {
            return {MessageKind::FatalError,
                    MessageID::InternalCompilerErrorInIR2MIDI,
                    GetSourceName(),
                    {0, 0},
                    {what}};
        });
}

TrackContext& IR2MIDICompiler::GetTrackContext(int trackNumber) {
    EnsureTrack(static_cast<std::uint32_t>(trackNumber));
    return TrackContexts[static_cast<std::uint32_t>(trackNumber)];
}

bool IR2MIDICompiler::HasComposition(const std::string& name) const {
    return Module.CompositionNameMap.count(name) != 0;
}

void IR2MIDICompiler::CompileComposition(const std::string& name, const SourceLocation& location) {
    // Every insert counts, whatever becomes of it, so that inserts doubling at every level
    // stop here however little each of them places.
    if (!CompositionStack.empty() && ++InsertCount > MaxInserts) {
        throw MessageException({MessageKind::Error,
                                MessageID::TooManyInserts,
                                GetSourceName(),
                                location,
                                {std::to_string(MaxInserts)}});
    }
    const IR::Index* found = Module.CompositionNameMap.Find(name);
    if (found == nullptr) {
        throw MessageException(
            {MessageKind::Error, MessageID::NoSuchComposition, GetSourceName(), location, {name}});
    }
    CheckCircularDependency(name, *found, location);
    // Each insert nests a few calls deep; a long chain would overflow the stack.
    if (CompositionStack.size() >= MaxCompositionDepth) {
        throw MessageException({MessageKind::Error,
                                MessageID::NestingTooDeep,
                                GetSourceName(),
                                location,
                                {name, std::to_string(MaxCompositionDepth)}});
    }
    StackEntryGuard guard(CompositionStack, {name, location, *found}, OnStack);

    const IR::Composition& composition = Module.Compositions.at(*found);
    EnsureNoAttributes(composition);
    // The composition does not change while it is walked, also not by what it inserts. Each
    // depth reads its commands into one of its own, which what they insert leaves alone.
    if (CommandsRead.size() < CompositionStack.size()) {
        CommandsRead.resize(CompositionStack.size());
    }
    AST::Command& command = CommandsRead[CompositionStack.size() - 1];
    auto list = composition.TrackLists.begin();
    const auto end = composition.Statements.end();
    for (auto statement = composition.Statements.begin(); statement != end; ++statement) {
        if (statement->IsTrackList()) {
            CompileTrackList(*list);
            ++list;
        } else {
            IR::ReadCommand(Module, statement, ICommandProcessor::MostArguments, command);
            CompileCommand(command, ProcessorOf(statement->Name));
        }
    }
}

void IR2MIDICompiler::CheckCircularDependency(const std::string& name, IR::Index index,
                                              const SourceLocation& location) {
    if (index >= OnStack.size() || OnStack[index] == 0) {
        return;
    }
    AddMessage({MessageKind::Error,
                MessageID::CircularCompositionDependency,
                GetSourceName(),
                location,
                {name}});
    // Innermost first, down to the composition the entry composition inserted.
    for (auto entry = CompositionStack.rbegin(); entry + 1 < CompositionStack.rend(); ++entry) {
        AddMessage({MessageKind::Note,
                    MessageID::CompositionInsertedFromHere,
                    GetSourceName(),
                    entry->Location,
                    {entry->Name}});
    }
    throw MessageException({MessageKind::Note,
                            MessageID::CompilationStartedFromComposition,
                            GetSourceName(),
                            {0, 0},
                            {CompositionStack.front().Name}});
}

void IR2MIDICompiler::CompileTrackList(const IR::TrackList& trackList) {
    EnsureNoAttributes(Module.AttributesOf(trackList));
    // Every track of the list exists, and every number is valid, before anything is placed.
    for (const auto& track : Module.TracksOf(trackList)) {
        EnsureNoAttributes(Module.AttributesOf(track));
        EnsureTrack(track.Number);
    }
    std::int32_t end = GlobalTime;
    for (const auto& track : Module.TracksOf(trackList)) {
        TrackContext& context = TrackContexts[track.Number];
        context.BaseTime = GlobalTime;
        context.EndTime = GlobalTime;
        ReserveEvents(context, track);
        std::uint32_t position = 0;
        for (const auto& item : Module.ItemsOf(track)) {
            EnsureNoAttributes(Module.AttributesOf(track, position++));
            CompileBlock(track.Number, item.BlockID);
        }
        end = std::max(end, context.EndTime);
    }
    GlobalTime = end;
    SynchronizeTracks();
}

// A block holds events and references to blocks; another kind must be handled here and in
// CountEvents().
static_assert(std::variant_size_v<IR::BlockElement> == 2);

void IR2MIDICompiler::CompileBlock(std::uint32_t trackNumber, IR::Index blockID) {
    EnsureTrack(trackNumber);
    TrackContext& context = TrackContexts[trackNumber];
    context.BaseTime = context.EndTime;
    const IR::Block& block = Module.Blocks.at(blockID);
    EnsureNoAttributes(block);

    const auto channel = static_cast<std::int32_t>(trackNumber);
    auto placeNote = [&](std::int64_t t, const IR::Note& note) {
        CheckKey(note);
        context.AddEvent(t, MIDI::NoteOnEvent{channel, note.Number, note.OnVelocity});
        context.AddEvent(CheckedTime(t + note.Duration, GetSourceName()),
                         MIDI::NoteOffEvent{channel, note.Number, note.OffVelocity});
    };
    auto placeRest = [&](std::int64_t t, std::int64_t duration) {
        const std::int64_t length = CheckedTime(t + duration, GetSourceName());
        context.EndTime = CheckedTime(context.BaseTime + length, GetSourceName());
    };
    const IR::ElementList& events = block.Events;
    // On a track that is a MIDI channel, runs of notes and rests are placed in one step; an
    // element that fails a check of that step is placed by the checks one by one.
    const bool channelInPlace = trackNumber <= 0x0F && !RecordingOrigins;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Notes and rests, nearly every element, are read without making the element whole.
        const IR::ElementList::Kind kind = events.KindAt(i);
        if (channelInPlace &&
            (kind == IR::ElementList::Kind::Note || kind == IR::ElementList::Kind::Rest)) {
            const std::size_t next = context.PlaceNotesAndRests(events, i, trackNumber);
            if (next != i) {
                i = next - 1;
                continue;
            }
        }
        if (kind == IR::ElementList::Kind::Note) {
            const auto [time, note] = events.NoteAt(i);
            placeNote(time, note);
            if (RecordingOrigins) {
                AttributeOrigins(trackNumber, SourceLocation(note.Location));
            }
            continue;
        }
        if (kind == IR::ElementList::Kind::Rest) {
            const auto [time, duration] = events.RestAt(i);
            placeRest(time, duration);
            if (RecordingOrigins) {
                AttributeOrigins(trackNumber, SourceLocation{});
            }
            continue;
        }
        const IR::BlockElement element = events[i];
        if (const auto* reference = std::get_if<IR::BlockReference>(&element)) {
            // The nested block starts at the current end; what follows counts from its end.
            CompileBlock(trackNumber, reference->BlockID);
            continue;
        }
        const auto& event = std::get<IR::Event>(element);
        const std::int64_t t = event.Time;
        std::visit(
            Overloaded{
                [&](const IR::Note& note) { placeNote(t, note); },
                [&](const IR::Rest& rest) { placeRest(t, rest.Duration); },
                [&](const IR::PolyphonicAftertouch& e) {
                    context.AddEvent(t,
                                     MIDI::PolyphonicAftertouchEvent{channel, e.Number, e.Value});
                },
                [&](const IR::ControlChange& e) {
                    context.AddEvent(
                        t,
                        MIDI::ControlChangeEvent{
                            channel, static_cast<MIDI::ControlChangeNumber>(e.Control), e.Value});
                },
                [&](const IR::ProgramChange& e) {
                    context.AddEvent(t, MIDI::ProgramChangeEvent{channel, e.Program});
                },
                [&](const IR::ChannelAftertouch& e) {
                    context.AddEvent(t, MIDI::ChannelAftertouchEvent{channel, e.Value});
                },
                [&](const IR::PitchBend& e) {
                    context.AddEvent(t, MIDI::PitchBendEvent{channel, e.Value});
                },
                [&](const IR::SysEx& e) { context.AddEvent(t, MIDI::SysExEvent{e.Data}); },
                [&](const IR::Meta& e) {
                    context.AddEvent(
                        t, MIDI::MetaEvent{static_cast<MIDI::MetaEventType>(e.Type), e.Data});
                },
            },
            event.Value);
        if (RecordingOrigins) {
            const auto* note = std::get_if<IR::Note>(&event.Value);
            AttributeOrigins(trackNumber,
                             note != nullptr ? SourceLocation(note->Location) : SourceLocation{});
        }
    }
    context.BaseTime = context.EndTime;
}

namespace {
constexpr std::uint64_t NotCounted = ~std::uint64_t{0};
}

// A note places two MIDI events, a rest none and every other kind of event one: a new kind
// must be counted here.
static_assert(std::variant_size_v<IR::EventValue> == 9);

std::uint64_t IR2MIDICompiler::CountEvents(IR::Index blockID) {
    const IR::Block& block = Module.Blocks.at(blockID);
    if (EventCounts.empty()) {
        EventCounts.assign(Module.Blocks.size(), NotCounted);
    }
    if (EventCounts[blockID] != NotCounted) {
        return EventCounts[blockID];
    }
    const IR::ElementList& events = block.Events;
    std::uint64_t count = 0;
    std::size_t i = 0;
    while (i < events.size()) {
        // Runs of notes and rests, nearly every element, are counted without being read.
        const auto [end, notes] = events.NotesAndRestsFrom(i);
        count = std::min(count + 2 * std::uint64_t{notes}, MaxEvents + 1);
        i = end;
        if (i == events.size()) {
            break;
        }
        const IR::BlockElement element = events[i++];
        if (const auto* reference = std::get_if<IR::BlockReference>(&element)) {
            count += CountEvents(reference->BlockID);
        } else {
            const auto& value = std::get<IR::Event>(element).Value;
            count += std::holds_alternative<IR::Note>(value)   ? 2
                     : std::holds_alternative<IR::Rest>(value) ? 0
                                                               : 1;
        }
        // Shared blocks can repeat exponentially; no more than the limit is ever placed.
        count = std::min(count, MaxEvents + 1);
    }
    EventCounts[blockID] = count;
    return count;
}

// One allocation for the whole track in the common case of one long track list, and never
// more than the event limit allows, so a runaway piece is refused before memory grows.
void IR2MIDICompiler::ReserveEvents(TrackContext& context, const IR::Track& track) {
    std::uint64_t count = 0;
    for (const auto& item : Module.ItemsOf(track)) {
        count = std::min(count + CountEvents(item.BlockID), MaxEvents + 1);
    }
    const std::uint64_t room = MaxEvents - Limits.PlacedEvents;
    count = std::min(count, room);
    // One more for the end-of-track event, so closing the track never moves it. Growing never
    // goes past what the event limit still lets this track hold.
    std::vector<MIDI::TrackEvent>& events = context.Track.Events;
    const std::size_t needed = events.size() + count + 1;
    const std::size_t most = events.size() + room + 1;
    const std::size_t capacity = events.capacity();
    if (needed > capacity) {
        events.reserve(std::min(std::max(needed, capacity + capacity / 2), most));
        Memory::AdviseHugePagesFor(events);
    }
}

ICommandProcessor* IR2MIDICompiler::ProcessorOf(std::uint32_t name) {
    if (name >= TextLookedUp.size()) {
        TextLookedUp.resize(std::max<std::size_t>(name + 1, Module.Texts.size()), false);
        ProcessorOfText.resize(TextLookedUp.size(), nullptr);
    }
    if (!TextLookedUp[name]) {
        TextLookedUp[name] = true;
        const auto found =
            CommandProcessors.find(std::string(Module.Texts.GetEntries().at(name).Name()));
        ProcessorOfText[name] = found != CommandProcessors.end() ? found->second.get() : nullptr;
    }
    return ProcessorOfText[name];
}

void IR2MIDICompiler::CompileCommand(const AST::Command& command, ICommandProcessor* processor) {
    if (processor == nullptr) {
        AddMessage({MessageKind::Error,
                    MessageID::InvalidCommand,
                    GetSourceName(),
                    command.Location,
                    {command.Name}});
        return;
    }
    // A failed command, or anything an inserted composition throws, costs only this statement.
    try {
        processor->Process(command);
        if (RecordingOrigins) {
            AttributeOrigins(command.Location);
        }
        SynchronizeTracks();
    } catch (const MessageException& e) {
        if (EndsCompilation(e.GetItem().ID)) {
            throw;
        }
        AddMessage(e.GetItem());
    }
}

void IR2MIDICompiler::SynchronizeTracks() {
    for (const auto& context : TrackContexts) {
        GlobalTime = std::max(GlobalTime, context.EndTime);
    }
    for (auto& context : TrackContexts) {
        context.BaseTime = GlobalTime;
        context.EndTime = GlobalTime;
    }
}

void IR2MIDICompiler::EnsureTrack(std::uint32_t trackNumber) {
    if (trackNumber >= IR::PlacedTrackCount) {
        throw MessageException(
            {MessageKind::FatalError,
             MessageID::TrackNumberOutOfRangeFatal,
             GetSourceName(),
             {0, 0},
             {std::to_string(trackNumber), std::to_string(IR::PlacedTrackCount)}});
    }
    if (trackNumber < TrackContexts.size()) {
        return;
    }
    MIDI.Tracks.resize(trackNumber + 1);
    while (TrackContexts.size() <= trackNumber) {
        TrackContexts.emplace_back(GlobalTime, Limits);
    }
}

void IR2MIDICompiler::CheckKey(const IR::Note& note) const {
    const std::int32_t key = note.Number.Key();
    if (key < 0 || key > MaxKey) {
        throw MessageException({MessageKind::Error,
                                MessageID::NoteOutOfRange,
                                GetSourceName(),
                                note.Location,
                                {std::to_string(key)}});
    }
}

template <typename Element> void IR2MIDICompiler::EnsureNoAttributes(const Element& element) const {
    EnsureNoAttributes(element.Attributes);
}

void IR2MIDICompiler::EnsureNoAttributes(const AST::AttributeList& attributes) const {
    if (!attributes.empty()) {
        const auto& first = attributes.front();
        throw MessageException({MessageKind::FatalError,
                                MessageID::UnprocessedAttribute,
                                GetSourceName(),
                                first.Location,
                                {first.Name}});
    }
}

void IR2MIDICompiler::Finalize() {
    if (RecordingOrigins) {
        AttributeOrigins({});
    }
    for (std::size_t i = 0; i < TrackContexts.size(); ++i) {
        TrackContexts[i].ApplySwing();
        // Events are moved, not copied.
        MIDI::MIDITrack track = std::move(TrackContexts[i].Track);
        if (!RecordingOrigins && TakeDeltas(track.Events)) {
            CloseTrack(i, track);
            continue;
        }
        if (RecordingOrigins) {
            SortByTime(track.Events, Origins[i]);
        } else {
            SortByTime(track.Events);
        }
        std::int32_t previous = 0;
        for (auto& event : track.Events) {
            const std::int32_t time = event.Time;
            const std::int64_t delta = std::int64_t{time} - previous;
            if (delta > MaxDeltaTime) {
                throw MessageException(
                    {MessageKind::Error,
                     MessageID::TimeGapTooLong,
                     GetSourceName(),
                     {0, 0},
                     {std::to_string(i), std::to_string(delta), std::to_string(MaxDeltaTime)}});
            }
            event.Time = static_cast<std::int32_t>(delta);
            previous = time;
        }
        CloseTrack(i, track);
    }
}

// Most tracks are placed in order already. A track in order whose every gap a delta time can
// hold is converted in one pass; at the first event out of order or after too long a gap the
// times converted so far are restored, and the track is sorted and checked as any other.
bool IR2MIDICompiler::TakeDeltas(std::vector<MIDI::TrackEvent>& events) {
    MIDI::TrackEvent* const begin = events.data();
    MIDI::TrackEvent* const end = begin + events.size();
    std::int64_t previous = 0;
    for (MIDI::TrackEvent* event = begin; event != end; ++event) {
        const std::int64_t time = event->Time;
        const auto delta = static_cast<std::uint64_t>(time - previous);
        if (delta > static_cast<std::uint64_t>(MaxDeltaTime)) {
            std::int64_t restored = 0;
            for (MIDI::TrackEvent* done = begin; done != event; ++done) {
                restored += done->Time;
                done->Time = static_cast<std::int32_t>(restored);
            }
            return false;
        }
        event->Time = static_cast<std::int32_t>(delta);
        previous = time;
    }
    return true;
}

void IR2MIDICompiler::CloseTrack(std::size_t trackNumber, MIDI::MIDITrack& track) {
    // Usually there is room already; if not, grow by one rather than double the track.
    if (track.Events.size() == track.Events.capacity()) {
        track.Events.reserve(track.Events.size() + 1);
    }
    track.Append(50, MIDI::MetaEvent{MIDI::MetaEventType::EndOfTrack, {}});
    if (RecordingOrigins) {
        Origins[trackNumber].push_back({});
    }
    MIDI.Tracks[trackNumber] = std::move(track);
}

void IR2MIDICompiler::AttributeOrigins(const SourceLocation& location) {
    for (std::uint32_t i = 0; i < TrackContexts.size(); ++i) {
        AttributeOrigins(i, location);
    }
}

void IR2MIDICompiler::AttributeOrigins(std::uint32_t trackNumber, const SourceLocation& location) {
    if (Origins.size() < TrackContexts.size()) {
        Origins.resize(TrackContexts.size());
    }
    Origins[trackNumber].resize(TrackContexts[trackNumber].Track.Events.size(), location);
}

} // namespace TONARC::IR2MIDI
