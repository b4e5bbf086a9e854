/*
 * Builds IR modules by hand, compiles them and turns the resulting tracks and messages into text
 * that tests compare. Blocks go into a ModuleBuilder first, because tracks and references name
 * them by the index AddBlock returns; a composition then takes its statements through its handle.
 * Handles write straight into the builder's module, so they have no use once that module has been
 * moved into Compile. Compile collects the messages through a callback while the compiler runs and
 * describes the tracks afterwards.
 */
#include "IRBuilder.h"

#include "ir/Commands.h"

#include "syntax_tree/Overloaded.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

namespace TONARC::IR2MIDI::Testing {

namespace {

// Each byte brings its own leading space, so callers append the result directly to a word and
// empty data adds nothing.
std::string Bytes(const std::vector<std::uint8_t>& data) {
    std::string text;
    for (auto byte : data) {
        // Space, two hex digits and the terminating zero fill the four chars exactly.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", byte);
        text += hex;
    }
    return text;
}

// Notes are printed through Key() alone, so the split into name and octave does not show in the
// text.
std::string Describe(const MIDI::MIDIEvent& event) {
    using std::to_string;
    return std::visit(Overloaded{
                          [](const MIDI::NoteOffEvent& e) {
                              return "off " + to_string(e.Channel) + " " + to_string(e.Note.Key()) +
                                     " " + to_string(e.Velocity);
                          },
                          [](const MIDI::NoteOnEvent& e) {
                              return "on " + to_string(e.Channel) + " " + to_string(e.Note.Key()) +
                                     " " + to_string(e.Velocity);
                          },
                          [](const MIDI::PolyphonicAftertouchEvent& e) {
                              return "keypressure " + to_string(e.Channel) + " " +
                                     to_string(e.Note.Key()) + " " + to_string(e.Value);
                          },
                          [](const MIDI::ControlChangeEvent& e) {
                              return "cc " + to_string(e.Channel) + " " +
                                     to_string(static_cast<int>(e.Control)) + " " +
                                     to_string(e.Value);
                          },
                          [](const MIDI::ProgramChangeEvent& e) {
                              return "program " + to_string(e.Channel) + " " + to_string(e.Program);
                          },
                          [](const MIDI::ChannelAftertouchEvent& e) {
                              return "pressure " + to_string(e.Channel) + " " + to_string(e.Value);
                          },
                          [](const MIDI::PitchBendEvent& e) {
                              return "bend " + to_string(e.Channel) + " " + to_string(e.Value);
                          },
                          [](const MIDI::SysExEvent& e) { return "sysex" + Bytes(e.Data); },
                          [](const MIDI::MetaEvent& e) -> std::string {
                              // An end event that carries data falls through to the general form
                              // below, so a comparison with "end" fails on it.
                              if (e.Type == MIDI::MetaEventType::EndOfTrack && e.Data.empty()) {
                                  return "end";
                              }
                              // The type is decimal but the data hex: a tempo of 120 bpm is 500000
                              // microseconds per quarter, or "meta 81 07 a1 20".
                              return "meta " + to_string(static_cast<int>(e.Type)) + Bytes(e.Data);
                          },
                      },
                      event);
}

} // namespace

// Key 60 becomes name 0 of octave 5. The source position stays empty, so messages about such a
// note read "@0:0".
IR::BlockElement Note(int time, int key, int duration, int onVelocity, int offVelocity) {
    return IR::Event{time, IR::Note{{key % 12, key / 12}, onVelocity, duration, offVelocity, {}}};
}

IR::BlockElement Rest(int time, int duration) { return IR::Event{time, IR::Rest{duration}}; }

IR::BlockElement Reference(IR::Index blockID) { return IR::BlockReference{blockID}; }

AST::Attribute Attribute(const std::string& name, std::uint64_t line, std::uint64_t column) {
    return {name, {}, {line, column}};
}

TrackSource Track(std::uint32_t number, std::vector<IR::Index> blocks) {
    return {number, std::move(blocks)};
}

TrackListSource TrackList(std::vector<TrackSource> tracks) { return {std::move(tracks)}; }

AST::Literal Int(std::int32_t value) { return {value, {}}; }
AST::Literal Real(double value) { return {value, {}}; }
AST::Literal Text(const std::string& value) { return {value, {}}; }

AST::Command Command(const std::string& name, std::vector<AST::Literal> arguments,
                     std::uint64_t line, std::uint64_t column) {
    return {name, std::move(arguments), {line, column}};
}

// The command sits at column 4 and its name literal at column 11, just past "insert ", so a
// position tells which of the two is meant.
AST::Command Insert(const std::string& name, std::uint64_t line) {
    return Command("insert", {AST::Literal{name, {line, 11}}}, line, 4);
}

// Compile expects this name in every message.
ModuleBuilder::ModuleBuilder() { Module.Name = SourceName; }

IR::Index ModuleBuilder::AddBlock(std::vector<IR::BlockElement> events) {
    Module.Blocks.push_back({{}, std::move(events)});
    return Module.Blocks.size() - 1;
}

CompositionHandle& ModuleBuilder::AddComposition(const std::string& name) {
    // The map entry must come before the emplace_back: only then is the size the index of the new
    // composition.
    Module.CompositionNameMap.Add(name, Module.Compositions.size());
    Module.Compositions.emplace_back();
    // A deque keeps references to earlier handles valid when it grows at the end, so a test can
    // hold several at once.
    return Handles.emplace_back(Module, Module.Compositions.size() - 1);
}

// Assignment replaces what was there: statements and track lists are both cleared, then each new
// statement goes through push_back in order.
CompositionHandle::StatementList&
CompositionHandle::StatementList::operator=(std::vector<StatementSource> statements) {
    IR::Composition& composition = Module.Compositions.at(Index);
    composition.Statements.clear();
    composition.TrackLists.clear();
    for (auto& statement : statements) {
        push_back(std::move(statement));
    }
    return *this;
}

void CompositionHandle::StatementList::push_back(StatementSource statement) {
    // The handle keeps an index and looks the composition up on each call, so it does not depend
    // on where compositions lie after more are added.
    IR::Composition& composition = Module.Compositions.at(Index);
    if (const auto* source = std::get_if<TrackListSource>(&statement)) {
        IR::TrackList& list = IR::AddTrackList(Module, composition, {});
        for (const auto& track : source->Tracks) {
            // Each track gets all its blocks before the next one is added, so this reference is
            // not used across another AddTrack.
            IR::Track& added = Module.AddTrack(list, track.Number);
            for (const auto block : track.Blocks) {
                Module.AddItem(added, static_cast<std::uint32_t>(block));
            }
        }
    } else {
        IR::AddCommand(Module, composition, std::get<AST::Command>(statement));
    }
}

CompositionHandle::AttributeSetter&
CompositionHandle::AttributeSetter::operator=(AST::AttributeList attributes) {
    Module.Compositions.at(Index).Attributes = std::move(attributes);
    return *this;
}

std::vector<std::string> Describe(const MIDI::MIDITrack& track) {
    std::vector<std::string> lines;
    for (const auto& event : track.Events) {
        // The time is printed as stored; it reads as a delta because compiling leaves deltas in
        // the events.
        lines.push_back("+" + std::to_string(event.Time) + " " + Describe(track.Decode(event)));
    }
    return lines;
}

std::string Describe(const Message::MessageItem& item) {
    // Indexed by the numeric value of the kind, so the order must follow that enum and a new kind
    // needs an entry here.
    static const char* const Kinds[] = {"fatal", "error", "warning", "note"};
    std::string text = std::string(Kinds[static_cast<int>(item.Kind)]) + " " +
                       std::to_string(static_cast<int>(item.ID)) + " @" +
                       std::to_string(item.Location.Line) + ":" +
                       std::to_string(item.Location.Column);
    for (std::size_t i = 0; i < item.Args.size(); ++i) {
        // A space before the first argument and commas between the rest, as in "error 73 @0:0
        // 0,300000000,268435455"; without arguments the text ends at the column.
        text += (i == 0 ? " " : ",") + item.Args[i];
    }
    return text;
}

Result Compile(IR::Module module, const std::string& entryName) {
    Result result;
    // The callback writes into result by reference, so result is declared before the compiler and
    // outlives it.
    IR2MIDICompiler compiler(std::move(module), [&result](const Message::MessageItem& item) {
        EXPECT_EQ(item.Name, SourceName);
        result.Messages.push_back(Describe(item));
        return true;
    });
    result.Succeeded = compiler.Compile(entryName);
    // Tracks are described even when compiling failed, so success must be checked through
    // Succeeded.
    for (const auto& track : compiler.GetMIDI().Tracks) {
        result.Tracks.push_back(Describe(track));
    }
    EXPECT_EQ(compiler.GetMIDI().Format, 1);
    EXPECT_EQ(compiler.GetMIDI().Division, 960);
    return result;
}

Result RunAfterOneNote(const AST::Command& command) {
    ModuleBuilder b;
    // One quarter note at the division of 960 that Compile checks.
    const auto p = b.AddBlock({Note(0, 60, 960)});
    b.AddComposition("Main").Statements = {TrackList({Track(0, {p})}), command};
    return Compile(std::move(b.Module));
}

Result RunBeforeTempo(AST::Command command) {
    // Differs from the tempo command's default 1:4, so a message's position shows which command it
    // concerns.
    command.Location = {3, 2};
    ModuleBuilder b;
    b.AddComposition("Main").Statements = {command, Command("tempo", {Int(60)})};
    return Compile(std::move(b.Module));
}

} // namespace TONARC::IR2MIDI::Testing
