/*
 * Compiles modules around a single command and compares the resulting events and messages as text.
 * Accepted commands run after one note of 960 ticks, which shows the time and the track they land
 * on; refused ones run before a tempo command, which shows that compilation goes on and that
 * nothing else was placed. A message reads as severity, number, line and column, then its
 * arguments. The last tests call GetTypeName and the program visitor directly, since their
 * exceptions do not show in a compiled result.
 */
#include "IRBuilder.h"

#include "diagnostics/Exceptions.h"
#include "ir_to_midi/GetTypeName.h"
#include "ir_to_midi/ICommandProcessor.h"
#include "ir_to_midi/IR2MIDICompiler.h"
#include "ir_to_midi/ProgramCommandProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TONARC::IR2MIDI::Testing {
namespace {

using Lines = std::vector<std::string>;
using Tracks = std::vector<Lines>;

TEST(CommandProcessorTest, CommandsPlaceOneEventAtTheCurrentTimeOnTheirTrack) {
    // The note ends at tick 960 on track 0. A command on that track therefore follows at +0, while
    // on any other track it is the first event and shows the full +960.
    const Lines Note = {"+0 on 0 60 100", "+960 off 0 60 0"};
    struct Case {
        AST::Command Command;
        std::size_t Track;
        std::string Event;
    };
    // Tempo is written as microseconds per quarter note in three bytes: 60000000 / 120 = 500000,
    // which is 07 a1 20. The division drops the fraction, so 7 gives 8571428 (82 ca 24) and not
    // 8571429. With 4 the value is 15000000, which still fits; 3 would give 20000000, above the
    // limit of 16777215.
    const Case Cases[] = {
        {Command("tempo", {Int(120)}), 0, "+0 meta 81 07 a1 20"},
        {Command("tempo", {Int(7)}), 0, "+0 meta 81 82 ca 24"},
        {Command("tempo", {Int(4)}), 0, "+0 meta 81 e4 e1 c0"},
        {Command("volume", {Int(0), Int(127)}), 0, "+0 cc 0 7 127"},
        {Command("volume", {Int(2), Int(0)}), 2, "+960 cc 2 7 0"},
        {Command("panpot", {Int(3), Int(64)}), 3, "+960 cc 3 10 64"},
        {Command("program", {Int(15), Int(0)}), 15, "+960 program 15 0"},
        {Command("program", {Int(1), Int(127)}), 1, "+960 program 1 127"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Event);
        const auto r = RunAfterOneNote(c.Command);
        EXPECT_TRUE(r.Succeeded);
        EXPECT_EQ(r.Messages, Lines{});
        // Naming a track creates all the tracks below it too, so a command on track 15 leaves 16
        // tracks, and those without events hold just their end.
        ASSERT_EQ(r.Tracks.size(), std::max<std::size_t>(c.Track + 1, 1));
        for (std::size_t i = 1; i < r.Tracks.size(); ++i) {
            EXPECT_EQ(r.Tracks[i], i == c.Track ? (Lines{c.Event, "+50 end"}) : Lines{"+50 end"});
        }
        if (c.Track == 0) {
            EXPECT_EQ(r.Tracks[0], (Lines{Note[0], Note[1], c.Event, "+50 end"}));
        }
    }
}

// After a command every track moves to the latest end, so the next list starts together.
TEST(CommandProcessorTest, TracksAreSynchronisedAfterACommand) {
    ModuleBuilder b;
    const auto p = b.AddBlock({Note(0, 60, 960)});
    const auto q = b.AddBlock({Note(0, 62, 480)});
    // The first list ends at 960, set by track 0, though track 1 falls silent at 480. The volume
    // event on track 1 thus comes 480 ticks after its note-off, and the next list starts at that
    // same tick.
    b.AddComposition("Main").Statements = {TrackList({Track(0, {p}), Track(1, {q})}),
                                           Command("volume", {Int(1), Int(80)}),
                                           TrackList({Track(1, {q})})};
    const auto r = Compile(std::move(b.Module));
    EXPECT_EQ(r.Tracks[1], (Lines{"+0 on 1 62 100", "+480 off 1 62 0", "+480 cc 1 7 80",
                                  "+0 on 1 62 100", "+480 off 1 62 0", "+50 end"}));
}

TEST(CommandProcessorTest, BadArgumentsAreReportedAndPlaceNothing) {
    struct Case {
        AST::Command Command;
        std::string Message;
    };
    // Error 61 carries the name, the number of arguments given and the number expected; error 62
    // the name, the position counted from 1 and the kind expected. Error 12 carries the channel
    // and the limit 16. The channel is checked before the value, so program with 16 and "Piano"
    // reports 12 and not 64. Tempos 1 and 3 are refused because 60000000 divided by them does not
    // fit into three bytes.
    const Case Cases[] = {
        {Command("tempo", {Int(120), Int(1)}), "error 61 @3:2 tempo,2,1"},
        {Command("tempo", {}), "error 61 @3:2 tempo,0,1"},
        {Command("tempo", {Text("fast")}), "error 62 @3:2 tempo,1,int"},
        {Command("tempo", {Real(120)}), "error 62 @3:2 tempo,1,int"},
        {Command("tempo", {Int(0)}), "error 65 @3:2 0"},
        {Command("tempo", {Int(-5)}), "error 65 @3:2 -5"},
        {Command("tempo", {Int(1)}), "error 65 @3:2 1"},
        {Command("tempo", {Int(3)}), "error 65 @3:2 3"},
        {Command("volume", {Int(0)}), "error 61 @3:2 volume,1,2"},
        {Command("volume", {Text("a"), Int(1)}), "error 62 @3:2 volume,1,int"},
        {Command("volume", {Int(0), Text("loud")}), "error 62 @3:2 volume,2,int"},
        {Command("volume", {Int(16), Int(100)}), "error 12 @3:2 16,16"},
        {Command("volume", {Int(-1), Int(100)}), "error 12 @3:2 -1,16"},
        {Command("volume", {Int(0), Int(128)}), "error 66 @3:2 128"},
        {Command("volume", {Int(0), Int(-1)}), "error 66 @3:2 -1"},
        {Command("panpot", {Int(0), Int(1), Int(2)}), "error 61 @3:2 panpot,3,2"},
        {Command("panpot", {Real(0), Int(1)}), "error 62 @3:2 panpot,1,int"},
        {Command("panpot", {Int(0), Real(1)}), "error 62 @3:2 panpot,2,int"},
        {Command("panpot", {Int(16), Int(0)}), "error 12 @3:2 16,16"},
        {Command("panpot", {Int(0), Int(128)}), "error 63 @3:2 128"},
        {Command("program", {Int(0)}), "error 61 @3:2 program,1,2"},
        {Command("program", {Text("x"), Int(0)}), "error 62 @3:2 program,1,int"},
        {Command("program", {Int(0), Real(1.5)}), "error 62 @3:2 program,2,int/string"},
        {Command("program", {Int(16), Int(0)}), "error 12 @3:2 16,16"},
        {Command("program", {Int(16), Text("Piano")}), "error 12 @3:2 16,16"},
        {Command("program", {Int(0), Text("Piano")}), "error 64 @3:2"},
        {Command("program", {Int(0), Int(128)}), "error 64 @3:2"},
        {Command("program", {Int(0), Int(-1)}), "error 64 @3:2"},
        {Command("insert", {Int(5)}), "error 62 @3:2 insert,1,string"},
        {Command("insert", {}), "error 61 @3:2 insert,0,1"},
        {Command("insert", {Text("A"), Text("B")}), "error 61 @3:2 insert,2,1"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Message);
        const auto r = RunBeforeTempo(c.Command);
        EXPECT_FALSE(r.Succeeded);
        EXPECT_EQ(r.Messages, Lines{c.Message});
        // Only the tempo command after the failed one placed an event.
        EXPECT_EQ(r.Tracks, (Tracks{{"+0 meta 81 0f 42 40", "+50 end"}}));
    }
}

// A command is handed over with at most its first few arguments and the count of the others,
// which is right only while every command refuses more than that many, whatever they are.
TEST(CommandProcessorTest, EveryCommandRefusesMoreArgumentsThanAreHandedOver) {
    // The names come from the compiler itself, so a command added later is tested without a change
    // here.
    const std::vector<std::string> names = IR2MIDICompiler(IR::Module{}, {}).GetCommandNames();
    // The loop below would pass without testing anything if the list came back empty.
    ASSERT_GE(names.size(), 10u);
    const std::size_t given = ICommandProcessor::MostArguments + 1;
    for (const std::string& name : names) {
        // Each command gets the arguments once as numbers and once as strings. At least one of the
        // two is the wrong kind wherever a kind is required, so the test also shows that the count
        // is checked before the kinds.
        for (const AST::Literal& argument : {Int(1), Text("C")}) {
            SCOPED_TRACE(name);
            const auto r =
                RunBeforeTempo(Command(name, std::vector<AST::Literal>(given, argument)));
            ASSERT_EQ(r.Messages.size(), 1u);
            // A search with rfind from position 0 can match only at the start, so the result 0
            // means the message begins with this text. The expected count after the last comma
            // differs between commands and is left open.
            EXPECT_EQ(
                r.Messages[0].rfind("error 61 @3:2 " + name + "," + std::to_string(given) + ",", 0),
                0u)
                << r.Messages[0];
        }
    }
}

TEST(CommandProcessorTest, TypeNamesNameTheThreeArgumentKinds) {
    EXPECT_EQ(GetTypeName(0), "int");
    EXPECT_EQ(GetTypeName(1), "double");
    EXPECT_EQ(GetTypeName(2), "string");
    // The exception is caught by hand because its text is compared too; FAIL covers the case that
    // nothing is thrown.
    try {
        GetTypeName(3);
        FAIL() << "no exception";
    } catch (const Exceptions::InvalidArgumentException& e) {
        EXPECT_STREQ(e.what(), "TONARC::IR2MIDI::GetTypeName(): Unknown type.");
    }
}

TEST(CommandProcessorTest, ProgramValueOfEveryOtherKindThrowsItsOwnText) {
    // The visits below must work on a processor built with a null pointer, as they turn a value
    // into a program number and place no event.
    const ProgramCommandProcessor processor(nullptr);
    // Each kind of value reaches its own overload, and the text names the one that threw. Integers
    // share one overload, so 128 and -1, just outside 0 to 127, give the same text.
    const std::pair<AST::Literal, std::string> Cases[] = {
        {Int(128), "IR2MIDI::ProgramCommandProcessor::operator()(const long&)"},
        {Int(-1), "IR2MIDI::ProgramCommandProcessor::operator()(const long&)"},
        {Real(1), "IR2MIDI::ProgramCommandProcessor::operator()(const double&)"},
        {Text("Piano"), "IR2MIDI::ProgramCommandProcessor::operator()(const std::string&)"},
    };
    for (const auto& [literal, text] : Cases) {
        SCOPED_TRACE(text);
        try {
            std::visit(processor, literal.Value);
            FAIL() << "no exception";
        } catch (const Exceptions::InvalidArgumentException& e) {
            EXPECT_EQ(e.what(), text);
        }
    }
    EXPECT_EQ(std::visit(processor, Int(0).Value), 0);
}

} // namespace
} // namespace TONARC::IR2MIDI::Testing
