#pragma once

// Small helpers that build IR by hand and describe the compiler's output as text lines, so a
// test compares whole tracks and whole messages at once.

#include "ir/IR.h"
#include "ir_to_midi/IR2MIDICompiler.h"

#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

namespace TONARC::IR2MIDI::Testing {

inline const std::string SourceName = "song.txt";

IR::BlockElement Note(int time, int key, int duration, int onVelocity = 100, int offVelocity = 0);
IR::BlockElement Rest(int time, int duration);
IR::BlockElement Reference(IR::Index blockID);
AST::Attribute Attribute(const std::string& name, std::uint64_t line, std::uint64_t column);

AST::Literal Int(std::int32_t value);
AST::Literal Real(double value);
AST::Literal Text(const std::string& value);

/// A track and a track list as a test writes them; they go into the module as statements.
struct TrackSource {
    std::uint32_t Number = 0;
    std::vector<IR::Index> Blocks;
};
struct TrackListSource {
    std::vector<TrackSource> Tracks;
};
TrackSource Track(std::uint32_t number, std::vector<IR::Index> blocks);
TrackListSource TrackList(std::vector<TrackSource> tracks);
AST::Command Command(const std::string& name, std::vector<AST::Literal> arguments,
                     std::uint64_t line = 1, std::uint64_t column = 4);
/// An insert command for the named composition at the given line.
AST::Command Insert(const std::string& name, std::uint64_t line);

using StatementSource = std::variant<TrackListSource, AST::Command>;

/// A composition of a module being built: statements assigned or appended to it, and its
/// attributes, go into the module's composition in the module's form.
class CompositionHandle {
  public:
    CompositionHandle(IR::Module& module, IR::Index index)
        : Statements{module, index}, Attributes{module, index} {}

    struct StatementList {
        IR::Module& Module;
        IR::Index Index;
        StatementList& operator=(std::vector<StatementSource> statements);
        void push_back(StatementSource statement);
    };
    struct AttributeSetter {
        IR::Module& Module;
        IR::Index Index;
        AttributeSetter& operator=(AST::AttributeList attributes);
    };
    StatementList Statements;
    AttributeSetter Attributes;
};

struct ModuleBuilder {
    ModuleBuilder();
    IR::Index AddBlock(std::vector<IR::BlockElement> events);
    CompositionHandle& AddComposition(const std::string& name);

    IR::Module Module;
    std::deque<CompositionHandle> Handles;
};

/// One line per event with its delta time: "+960 on 0 60 100", "+50 end".
std::vector<std::string> Describe(const MIDI::MIDITrack& track);
/// "error 61 @3:4 tempo,2,1"; kind, number, position and arguments.
std::string Describe(const Message::MessageItem& item);

struct Result {
    bool Succeeded = false;
    std::vector<std::vector<std::string>> Tracks;
    std::vector<std::string> Messages;
};

/// Compiles the module from the entry composition; every message must carry SourceName.
Result Compile(IR::Module module, const std::string& entryName = "Main");

/// The command runs after a track list that ends at tick 960 on track 0.
Result RunAfterOneNote(const AST::Command& command);
/// The command, placed at 3:2, runs first and a tempo command of 60 bpm after it.
Result RunBeforeTempo(AST::Command command);

} // namespace TONARC::IR2MIDI::Testing
