/*
 * Builds small modules, compiles them from an entry composition and compares every track with the
 * expected lines. The first tests follow time: tracks of one list run side by side, lists and
 * inserted compositions follow one another, and nested blocks start where the element before them
 * ends. The others follow failures, some of which cost a single statement while others end the
 * compilation. Events are placed at absolute ticks, sorted per track and written as distances, so
 * each expected number counts from the line above it. Compiling moves the module away, which is
 * why each case starts with a new builder.
 */
#include "IRBuilder.h"

#include "ir_to_midi/IR2MIDICompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TONARC::IR2MIDI::Testing {
namespace {

using Lines = std::vector<std::string>;
using Tracks = std::vector<Lines>;

// Three quarter notes sounding 864 ticks each, closed by a rest at the block's length.
std::vector<IR::BlockElement> Melody(int firstKey) {
    // Notes start 960 ticks apart and sound for 864, which leaves gaps of 96. The rest has length
    // 0 and only carries the block's end from the last note-off at 2784 to 2880.
    return {Note(0, firstKey, 864, 72), Note(960, firstKey + 2, 864, 72),
            Note(1920, firstKey + 4, 864, 72), Rest(2880, 0)};
}

TEST(IR2MIDICompilerTest, TempoAndATrackListGiveOneSortedTrackWithDeltaTimes) {
    ModuleBuilder b;
    const auto p = b.AddBlock(Melody(60));
    auto& main = b.AddComposition("Main");
    main.Statements = {Command("tempo", {{120, {}}}), TrackList({Track(0, {p})})};
    const auto r = Compile(std::move(b.Module));
    EXPECT_TRUE(r.Succeeded);
    EXPECT_EQ(r.Messages, Lines{});
    // The end comes 50 ticks after the last event, not after the block: the closing rest reaches
    // 2880, yet the end stands at 2784 + 50.
    EXPECT_EQ(r.Tracks,
              (Tracks{{"+0 meta 81 07 a1 20", "+0 on 0 60 72", "+864 off 0 60 0", "+96 on 0 62 72",
                       "+864 off 0 62 0", "+96 on 0 64 72", "+864 off 0 64 0", "+50 end"}}));
}

TEST(IR2MIDICompilerTest, EmptyEntryCompositionGivesNoTracks) {
    ModuleBuilder b;
    b.AddComposition("Main");
    const auto r = Compile(std::move(b.Module));
    EXPECT_TRUE(r.Succeeded);
    // No track is created until something names one, so not even an end is written, and this still
    // counts as success.
    EXPECT_EQ(r.Tracks, Tracks{});
}

TEST(IR2MIDICompilerTest, TrackListNamingOnlyTrackTwoCreatesTheTracksBelowIt) {
    ModuleBuilder b;
    const auto p = b.AddBlock({Note(0, 60, 480), Rest(480, 0)});
    b.AddComposition("Main").Statements = {TrackList({Track(2, {p})})};
    const auto r = Compile(std::move(b.Module));
    EXPECT_TRUE(r.Succeeded);
    // Tracks are kept by number without gaps, so 0 and 1 have to exist before 2 can. The track
    // number is also the channel of its notes.
    EXPECT_EQ(r.Tracks,
              (Tracks{{"+50 end"}, {"+50 end"}, {"+0 on 2 60 100", "+480 off 2 60 0", "+50 end"}}));
}

// The second list starts where the longest track of the first ended, also on a track it
// does not name, and a track left out of a list is still moved forward.
TEST(IR2MIDICompilerTest, TrackListsInARowStartAtTheEndOfTheLongestTrack) {
    ModuleBuilder b;
    const auto shortBlock = b.AddBlock({Note(0, 60, 960), Rest(960, 0)});
    const auto longBlock = b.AddBlock({Note(0, 48, 1920), Rest(1920, 0)});
    // The lists start at 0, 1920 and 2880. Track 0 ended its first note at 960, so its second
    // note-on is +960; track 1 is absent from the second list and sounds again at 2880, 960 ticks
    // after its note-off at 1920.
    b.AddComposition("Main").Statements = {
        TrackList({Track(0, {shortBlock}), Track(1, {longBlock})}),
        TrackList({Track(0, {shortBlock})}),
        TrackList({Track(1, {shortBlock})}),
    };
    const auto r = Compile(std::move(b.Module));
    EXPECT_TRUE(r.Succeeded);
    EXPECT_EQ(r.Tracks, (Tracks{{"+0 on 0 60 100", "+960 off 0 60 0", "+960 on 0 60 100",
                                 "+960 off 0 60 0", "+50 end"},
                                {"+0 on 1 48 100", "+1920 off 1 48 0", "+960 on 1 60 100",
                                 "+960 off 1 60 0", "+50 end"}}));
}

TEST(IR2MIDICompilerTest, SecondItemOfATrackStartsWhereTheClosingRestEndsTheFirst) {
    ModuleBuilder b;
    // The rest starts at 480 and lasts 480, so the block ends at 960 and the second block's
    // note-on follows the note-off by 480.
    const auto first = b.AddBlock({Note(0, 60, 480), Rest(480, 480)});
    const auto second = b.AddBlock({Note(0, 62, 480), Rest(480, 0)});
    b.AddComposition("Main").Statements = {TrackList({Track(0, {first, second})})};
    const auto r = Compile(std::move(b.Module));
    EXPECT_EQ(r.Tracks[0], (Lines{"+0 on 0 60 100", "+480 off 0 60 0", "+480 on 0 62 100",
                                  "+480 off 0 62 0", "+50 end"}));
}

// A nested block after a note starts at that note's note-off, and the elements after the
// reference count from the nested block's end.
TEST(IR2MIDICompilerTest, NestedBlockStartsAtTheNoteOffBeforeIt) {
    ModuleBuilder b;
    // The inner block starts at 900 and ends at 900 + 480 = 1380, with its note-off at 1140. The
    // note after the reference has start 0, which now means 1380, hence the +240 before it.
    const auto inner = b.AddBlock({Note(0, 62, 240), Rest(240, 240)});
    const auto outer =
        b.AddBlock({Note(0, 60, 900), Reference(inner), Note(0, 64, 100), Rest(100, 0)});
    b.AddComposition("Main").Statements = {TrackList({Track(0, {outer})})};
    const auto r = Compile(std::move(b.Module));
    EXPECT_EQ(r.Tracks[0],
              (Lines{"+0 on 0 60 100", "+900 off 0 60 0", "+0 on 0 62 100", "+240 off 0 62 0",
                     "+240 on 0 64 100", "+100 off 0 64 0", "+50 end"}));
}

// The end follows the note placed last, not the longest one; the sort is stable, so the
// note-off at 960 stays before the note-on placed after it at 960, and a note of length 0
// keeps its note-on first.
TEST(IR2MIDICompilerTest, EventsAtOneTickKeepTheOrderTheyWerePlacedIn) {
    ModuleBuilder b;
    // Key 60 sounds until 1920, but key 64 was placed last and ends at 960, so the next block
    // starts there. The note-off of key 60 is placed early and sorted to the end, 860 ticks after
    // the one at 1060.
    const auto chord = b.AddBlock({Note(0, 60, 1920), Note(0, 64, 960)});
    const auto next = b.AddBlock({Note(0, 67, 0), Note(0, 69, 100)});
    b.AddComposition("Main").Statements = {TrackList({Track(0, {chord, next})})};
    const auto r = Compile(std::move(b.Module));
    EXPECT_EQ(r.Tracks[0], (Lines{"+0 on 0 60 100", "+0 on 0 64 100", "+960 off 0 64 0",
                                  "+0 on 0 67 100", "+0 off 0 67 0", "+0 on 0 69 100",
                                  "+100 off 0 69 0", "+860 off 0 60 0", "+50 end"}));
}

TEST(IR2MIDICompilerTest, OverlappingNotesOfOneKeyAreWrittenAsTheyFall) {
    ModuleBuilder b;
    // The key is struck again at 480 while it still sounds, and both notes keep their own
    // note-off, at 960 and 1440. Nothing is merged or cut short.
    const auto overlap = b.AddBlock({Note(0, 60, 960), Note(480, 60, 960), Rest(1440, 0)});
    const auto single = b.AddBlock({Note(240, 60, 480), Rest(720, 0)});
    b.AddComposition("Main").Statements = {
        TrackList({Track(0, {overlap})}),
        // One track number named twice: both entries start together.
        TrackList({Track(1, {single}), Track(1, {overlap})}),
    };
    const auto r = Compile(std::move(b.Module));
    EXPECT_EQ(r.Tracks[0], (Lines{"+0 on 0 60 100", "+480 on 0 60 100", "+480 off 0 60 0",
                                  "+480 off 0 60 0", "+50 end"}));
    // The second list starts at 1440. Its note-ons fall at 0, 240 and 480 from there and its
    // note-offs at 720, 960 and 1440, so the events of the two entries are interleaved by time.
    EXPECT_EQ(r.Tracks[1],
              (Lines{"+1440 on 1 60 100", "+240 on 1 60 100", "+240 on 1 60 100", "+240 off 1 60 0",
                     "+240 off 1 60 0", "+480 off 1 60 0", "+50 end"}));
}

TEST(IR2MIDICompilerTest, OtherEventKindsAreTranslatedOneToOne) {
    ModuleBuilder b;
    // The events carry no channel; it comes from track 3. The pitch bend value is already in its
    // stored form and stays 8192, unlike the argument of the pitchbend command, which is counted
    // from 0. One tick between the events gives each of them a distance of +1.
    const auto block = b.AddBlock({
        IR::Event{0, IR::PolyphonicAftertouch{{0, 5}, 10}},
        IR::Event{1, IR::ControlChange{64, 127}},
        IR::Event{2, IR::ProgramChange{5}},
        IR::Event{3, IR::ChannelAftertouch{20}},
        IR::Event{4, IR::PitchBend{8192}},
        IR::Event{5, IR::SysEx{{0x7e, 0x7f}}},
        IR::Event{6, IR::Meta{0x01, {'h', 'i'}}},
    });
    b.AddComposition("Main").Statements = {TrackList({Track(3, {block})})};
    const auto r = Compile(std::move(b.Module));
    EXPECT_EQ(r.Tracks[3], (Lines{"+0 keypressure 3 60 10", "+1 cc 3 64 127", "+1 program 3 5",
                                  "+1 pressure 3 20", "+1 bend 3 8192", "+1 sysex 7e 7f",
                                  "+1 meta 1 68 69", "+50 end"}));
}

TEST(IR2MIDICompilerTest, MissingEntryCompositionIsReportedWithoutPosition) {
    ModuleBuilder b;
    b.AddComposition("Main");
    const auto r = Compile(std::move(b.Module), "Song");
    EXPECT_FALSE(r.Succeeded);
    // The entry is named by the caller and not by an insert, so there is no place in the source to
    // point to.
    EXPECT_EQ(r.Messages, Lines{"error 10 @0:0 Song"});
}

TEST(IR2MIDICompilerTest, InsertOfAMissingCompositionCostsOnlyThatStatement) {
    ModuleBuilder b;
    const auto p = b.AddBlock({Note(0, 60, 480), Rest(480, 0)});
    // Command names are case-sensitive, so Tempo is unknown and gives error 57. Both failures
    // leave the time alone: the list still starts at 0, and the volume command follows at the
    // note-off.
    b.AddComposition("Main").Statements = {Insert("Intro", 2), TrackList({Track(0, {p})}),
                                           Command("Tempo", {{100, {}}}, 4, 4),
                                           Command("volume", {{0, {}}, {90, {}}})};
    const auto r = Compile(std::move(b.Module));
    EXPECT_FALSE(r.Succeeded);
    EXPECT_EQ(r.Messages, (Lines{"error 10 @2:4 Intro", "error 57 @4:4 Tempo"}));
    EXPECT_EQ(r.Tracks[0], (Lines{"+0 on 0 60 100", "+480 off 0 60 0", "+0 cc 0 7 90", "+50 end"}));
}

// Main inserts A at line 3, A inserts B at line 7, B inserts A at line 12.
TEST(IR2MIDICompilerTest, CircularInsertIsReportedFromTheInnermostInsertOutwards) {
    ModuleBuilder b;
    const auto p = b.AddBlock({Note(0, 60, 480), Rest(480, 0)});
    b.AddComposition("Main").Statements = {Insert("A", 3)};
    b.AddComposition("A").Statements = {Insert("B", 7)};
    b.AddComposition("B").Statements = {Insert("A", 12), TrackList({Track(0, {p})})};
    const auto r = Compile(std::move(b.Module));
    EXPECT_FALSE(r.Succeeded);
    // The error stands at the insert that closes the circle. Each note 59 then gives the insert
    // that led there, one level further out at a time, and note 60 names the entry composition,
    // which no insert brought in.
    EXPECT_EQ(r.Messages,
              (Lines{"error 58 @12:4 A", "note 59 @7:4 B", "note 59 @3:4 A", "note 60 @0:0 Main"}));
    // B goes on with its next statement.
    EXPECT_EQ(r.Tracks[0], (Lines{"+0 on 0 60 100", "+480 off 0 60 0", "+50 end"}));
}

TEST(IR2MIDICompilerTest, SelfInsertIsReportedWithTheInsertsAboveTheEntry) {
    {
        ModuleBuilder b;
        // The entry composition is itself on the stack, so inserting it is a circle at the first
        // step and there is no insert in between to list as note 59.
        b.AddComposition("Main").Statements = {Insert("Main", 2)};
        const auto r = Compile(std::move(b.Module));
        EXPECT_FALSE(r.Succeeded);
        EXPECT_EQ(r.Messages, (Lines{"error 58 @2:4 Main", "note 60 @0:0 Main"}));
    }
    {
        ModuleBuilder b;
        b.AddComposition("Main").Statements = {Insert("Loop", 2)};
        b.AddComposition("Loop").Statements = {Insert("Loop", 5)};
        const auto r = Compile(std::move(b.Module));
        EXPECT_FALSE(r.Succeeded);
        EXPECT_EQ(r.Messages,
                  (Lines{"error 58 @5:4 Loop", "note 59 @2:4 Loop", "note 60 @0:0 Main"}));
    }
}

// A composition inserted twice in a row is no cycle: the stack is popped after each insert,
// also after one that failed.
TEST(IR2MIDICompilerTest, InsertedCompositionsPlayInPlaceAndLeaveTheStack) {
    ModuleBuilder b;
    const auto p = b.AddBlock({Note(0, 60, 480), Rest(480, 0)});
    // If Verse stayed on the stack its second insert would be reported as a circle, and so would
    // the second Bad if a failed insert were not popped. Instead Bad reports its own missing
    // composition twice, and the second Verse starts at 480, where the first ended.
    b.AddComposition("Main").Statements = {Insert("Verse", 2), Insert("Bad", 3), Insert("Verse", 4),
                                           Insert("Bad", 5)};
    b.AddComposition("Verse").Statements = {TrackList({Track(1, {p})})};
    b.AddComposition("Bad").Statements = {Insert("Missing", 9)};
    const auto r = Compile(std::move(b.Module));
    EXPECT_EQ(r.Messages, (Lines{"error 10 @9:4 Missing", "error 10 @9:4 Missing"}));
    EXPECT_EQ(r.Tracks[1], (Lines{"+0 on 1 60 100", "+480 off 1 60 0", "+0 on 1 60 100",
                                  "+480 off 1 60 0", "+50 end"}));
}

TEST(IR2MIDICompilerTest, TrackNumberAbove255StopsTheListBeforeAnyEvent) {
    ModuleBuilder b;
    const auto p = b.AddBlock({Note(0, 60, 480), Rest(480, 0)});
    // A first pass over the list creates its tracks and checks their numbers before a second one
    // places events. The valid track 0 comes first here, so its note would show if both were done
    // in one pass.
    b.AddComposition("Main").Statements = {TrackList({Track(0, {p}), Track(256, {p})})};
    const auto r = Compile(std::move(b.Module));
    EXPECT_FALSE(r.Succeeded);
    EXPECT_EQ(r.Messages, Lines{"fatal 11 @0:0 256,256"});
    // Track 0 exists from the first pass, but holds nothing.
    EXPECT_EQ(r.Tracks, Tracks{Lines{}});
}

// Attributes have to be used up before this compiler runs, so one left in any of the five places
// is fatal.
TEST(IR2MIDICompilerTest, AttributeLeftOnAnyElementIsAnInternalError) {
    enum Where { OnComposition, OnTrackList, OnTrack, OnItem, OnBlock };
    for (const auto where : {OnComposition, OnTrackList, OnTrack, OnItem, OnBlock}) {
        SCOPED_TRACE(where);
        ModuleBuilder b;
        const auto p = b.AddBlock({Note(0, 60, 480)});
        auto& main = b.AddComposition("Main");
        main.Statements = {TrackList({Track(0, {p})})};
        // The references are taken after Statements was assigned, as that is what puts the list
        // and its track into the module. They must not be used once the module is moved into
        // Compile.
        IR::TrackList& list = b.Module.Compositions.back().TrackLists.front();
        IR::Track& track = b.Module.Tracks.front();
        // Two attributes are set to show that only the first is reported, with its own position
        // 4:8.
        const std::vector<AST::Attribute> attributes = {Attribute("velocity", 4, 8),
                                                        Attribute("octave", 4, 20)};
        switch (where) {
        case OnComposition:
            main.Attributes = attributes;
            break;
        case OnTrackList:
            b.Module.SetAttributes(list, attributes);
            break;
        case OnTrack:
            b.Module.SetAttributes(track, attributes);
            break;
        case OnItem:
            b.Module.SetAttributes(track, 0, attributes);
            break;
        case OnBlock:
            b.Module.Blocks[p].Attributes = attributes;
            break;
        }
        const auto r = Compile(std::move(b.Module));
        EXPECT_FALSE(r.Succeeded);
        EXPECT_EQ(r.Messages, Lines{"fatal 5 @4:8 velocity"});
    }
}

TEST(IR2MIDICompilerTest, BlockIndexOutsideTheModuleIsAnInternalError) {
    ModuleBuilder b;
    // The module has no blocks at all, so index 7 refers to nothing.
    b.AddComposition("Main").Statements = {TrackList({Track(0, {7})})};
    // The compiler is used directly so that the number, severity and arguments of the message can
    // be checked separately; the argument's wording is left open and must just not be empty.
    IR2MIDICompiler compiler(std::move(b.Module), nullptr);
    EXPECT_FALSE(compiler.Compile("Main"));
    ASSERT_EQ(compiler.GetMessages().size(), 1u);
    const auto& item = compiler.GetMessages()[0];
    EXPECT_EQ(item.ID, Message::MessageID::InternalCompilerErrorInIR2MIDI);
    EXPECT_EQ(item.Kind, Message::MessageKind::FatalError);
    ASSERT_EQ(item.Args.size(), 1u);
    EXPECT_FALSE(item.Args[0].empty());
}

// Times that would pass 2147483647 ticks are refused, in the entry composition (which then
// stops) and inside an inserted one (which costs only the insert).
TEST(IR2MIDICompilerTest, TimePastTheLastTickIsRefused) {
    // One such length fits below 2147483647, but two in a row make 4000000000 and do not.
    const int big = 2000000000;
    // The limit is passed by a note's end in the first two rows, by a rest's end in the third and
    // by a nested block in the last, where block 0 adds its own 2000000000 ticks to the rest
    // before it.
    const std::vector<std::vector<IR::BlockElement>> Blocks = {
        {Note(2147483000, 60, 1000)},
        {Note(big, 60, big)},
        {Rest(big, big)},
        {Rest(big, 0), Reference(0), Note(0, 60, 10)},
    };
    for (std::size_t i = 1; i < Blocks.size(); ++i) {
        SCOPED_TRACE(i);
        ModuleBuilder b;
        // This has to be the first block added, since the last row refers to block 0. Row 0 is
        // left out of the loop and compiled further down in a module without this block.
        b.AddBlock({Rest(big, 0)});
        const auto block = b.AddBlock(Blocks[i]);
        b.AddComposition("Main").Statements = {TrackList({Track(0, {block})})};
        const auto r = Compile(std::move(b.Module));
        EXPECT_FALSE(r.Succeeded);
        EXPECT_EQ(r.Messages, Lines{"error 68 @0:0 2147483647"});
    }
    {
        // Each list alone fits; the second starts at the end of the first. The failed insert
        // ends the compilation: the tempo after it is not even tried.
        ModuleBuilder b;
        const auto block = b.AddBlock({Rest(big, 0)});
        // Long ends at 2000000000 the first time and would reach 4000000000 the second. A tempo of
        // 0 would give error 65 if it were run, so its absence from the messages shows that
        // compilation has ended.
        b.AddComposition("Main").Statements = {Insert("Long", 2), Insert("Long", 3),
                                               Command("tempo", {{0, {}}})};
        b.AddComposition("Long").Statements = {TrackList({Track(0, {block})})};
        const auto r = Compile(std::move(b.Module));
        EXPECT_FALSE(r.Succeeded);
        EXPECT_EQ(r.Messages, Lines{"error 68 @0:0 2147483647"});
    }
    {
        ModuleBuilder b;
        const auto block = b.AddBlock(Blocks[0]);
        b.AddComposition("Main").Statements = {TrackList({Track(0, {block})})};
        EXPECT_EQ(Compile(std::move(b.Module)).Messages, Lines{"error 68 @0:0 2147483647"});
    }
}

// A chain of 300 compositions, each inserting the next: the 257th is refused at the insert
// in the 256th, once, and that ends the compilation.
TEST(IR2MIDICompilerTest, InsertsNestedDeeperThan256AreRefused) {
    ModuleBuilder b;
    const auto p = b.AddBlock({Note(0, 60, 10), Rest(10, 0)});
    const int chain = 300;
    for (int i = 0; i < chain; ++i) {
        // Composition number i inserts number i + 1 from line i + 1, so the line in the message
        // tells how deep the chain got.
        auto& composition = b.AddComposition(i == 0 ? "Main" : "C" + std::to_string(i));
        if (i + 1 < chain) {
            composition.Statements.push_back(
                Insert("C" + std::to_string(i + 1), static_cast<std::uint64_t>(i + 1)));
        }
        // The track list comes after the insert, so the whole chain is entered before any list is
        // reached.
        composition.Statements.push_back(TrackList({Track(0, {p})}));
    }
    const auto r = Compile(std::move(b.Module));
    EXPECT_FALSE(r.Succeeded);
    EXPECT_EQ(r.Messages, Lines{"error 70 @256:4 C256,256"});
}

} // namespace
} // namespace TONARC::IR2MIDI::Testing
