#pragma once

#include "CompositionStackEntry.h"
#include "ICommandProcessor.h"
#include "IIR2MIDICompiler.h"
#include "PlacementLimits.h"
#include "TrackContext.h"
#include "diagnostics/CompilerBase.h"
#include "ir/IR.h"
#include "midi/MIDIEvent.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace TONARC::IR2MIDI {

/// The most compositions that insert commands may nest, the entry composition included.
inline constexpr std::size_t MaxCompositionDepth = 256;
/// The most compositions that insert commands play in one compilation.
inline constexpr std::uint64_t MaxInserts = 16777216;
/// The longest time between two events of a track that a MIDI delta time can hold.
inline constexpr std::int64_t MaxDeltaTime = 0x0FFFFFFF;
/// The highest MIDI key.
inline constexpr std::int32_t MaxKey = 127;

/// Expands the entry composition into timed events per track and builds the MIDI file.
class IR2MIDICompiler : public IIR2MIDICompiler, public Compiler::CompilerBase {
  public:
    IR2MIDICompiler(IR::Module module, Message::MessageCallback callback);
    ~IR2MIDICompiler() override;

    /// Compiles once; true when no error was recorded.
    bool Compile(const std::string& entryName);
    /// The finished file; meaningful after Compile returned true.
    const MIDI::MIDIFile& GetMIDI() const { return MIDI; }
    MIDI::MIDIFile& GetMIDI() { return MIDI; }

    /// Has Compile keep, for every event of the file, the position of the source that made
    /// it: the note or the command. Without it nothing is recorded.
    void RecordOrigins() { RecordingOrigins = true; }
    /// Per track, one position per event of GetMIDI's track, in the same order; line 0 where
    /// no position is known (the end-of-track events).
    const std::vector<std::vector<Message::SourceLocation>>& GetOrigins() const { return Origins; }

    const std::string& GetSourceName() const override { return Module.Name; }
    TrackContext& GetTrackContext(int trackNumber) override;
    void CompileComposition(const std::string& name,
                            const Message::SourceLocation& location) override;
    bool HasComposition(const std::string& name) const override;
    /// The names of the commands a composition may use, sorted.
    std::vector<std::string> GetCommandNames() const;

  private:
    void RegisterProcessor(std::unique_ptr<ICommandProcessor> processor);
    void CheckCircularDependency(const std::string& name, IR::Index index,
                                 const Message::SourceLocation& location);
    void CompileTrackList(const IR::TrackList& trackList);
    void CompileBlock(std::uint32_t trackNumber, IR::Index blockID);
    std::uint64_t CountEvents(IR::Index blockID);
    void ReserveEvents(TrackContext& context, const IR::Track& track);
    /// Carries out the command with its processor; null for a name that has none.
    void CompileCommand(const AST::Command& command, ICommandProcessor* processor);
    /// The processor of the command whose name is the module's text of that number.
    ICommandProcessor* ProcessorOf(std::uint32_t name);
    void SynchronizeTracks();
    void EnsureTrack(std::uint32_t trackNumber);
    /// Throws message 71 for a key a MIDI file cannot hold.
    void CheckKey(const IR::Note& note) const;
    template <typename Element> void EnsureNoAttributes(const Element& element) const;
    void EnsureNoAttributes(const AST::AttributeList& attributes) const;
    void Finalize();
    /// Replaces the times by deltas when the events are in order and no gap is too long;
    /// otherwise leaves them as they were and returns false.
    static bool TakeDeltas(std::vector<MIDI::TrackEvent>& events);
    /// Appends the end-of-track event and moves the track into the file.
    void CloseTrack(std::size_t trackNumber, MIDI::MIDITrack& track);
    /// Gives every event placed on any track since the last call the position.
    void AttributeOrigins(const Message::SourceLocation& location);
    void AttributeOrigins(std::uint32_t trackNumber, const Message::SourceLocation& location);

    IR::Module Module;
    MIDI::MIDIFile MIDI;
    std::vector<TrackContext> TrackContexts;
    std::unordered_map<std::string, std::unique_ptr<ICommandProcessor>> CommandProcessors;
    /// By the number of a text that names a command, its processor once looked up: a
    /// composition inserted millions of times carries out its commands as often.
    std::vector<ICommandProcessor*> ProcessorOfText;
    std::vector<bool> TextLookedUp;
    std::deque<CompositionStackEntry> CompositionStack;
    /// The command last read at each depth of the stack; a deque, so that a deeper one added
    /// leaves those above it where they are.
    std::deque<AST::Command> CommandsRead;
    /// Per composition index, 1 while it is on the composition stack.
    std::vector<std::uint8_t> OnStack;
    std::uint64_t InsertCount = 0;
    std::int32_t GlobalTime = 0;
    PlacementLimits Limits;
    /// The number of events each block places, nested blocks included, once counted.
    std::vector<std::uint64_t> EventCounts;
    bool RecordingOrigins = false;
    /// Per track context while placing, then per track of the file.
    std::vector<std::vector<Message::SourceLocation>> Origins;
};

} // namespace TONARC::IR2MIDI
