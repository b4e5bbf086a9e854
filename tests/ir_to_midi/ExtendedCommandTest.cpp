/*
 * Compiles single commands and checks the bytes they produce or the one error they report, then
 * looks at swing more closely. As a plain calculation, SwingGrid maps a tick to its swung tick; in
 * whole compositions, a swing command changes how later events of its track are placed. Accepted
 * commands run after a note of 960 ticks, so their time and track can be read from the result.
 * Refused ones run before a tempo command, whose event must be the only one left.
 */
#include "IRBuilder.h"

#include "ir_to_midi/SwingGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TONARC::IR2MIDI::Testing {
namespace {

using Lines = std::vector<std::string>;
using Tracks = std::vector<Lines>;

// A meter holds the upper number, the lower one as a power of two, 96 divided by the lower number,
// and 8: 6/8 gives 06 03 0c 08, since 8 is 2 to the 3rd and 96 / 8 = 12. A key holds its sharps as
// a signed byte, flats being negative, then 0 for major or 1 for minor. Bf has two flats and gives
// fe, which is -2. Each s adds 7 and each f takes 7 away, so Bsf ends at the 5 sharps of B.
TEST(ExtendedCommandTest, EachCommandPlacesItsEventAtTheCurrentTime) {
    struct Case {
        AST::Command Command;
        std::size_t Track;
        // The type after meta and the controller numbers are decimal, while the data bytes of a
        // meta event are hexadecimal.
        std::string Event;
    };
    // Text is written byte for byte, so the two bytes of the UTF-8 letter in the title stay as
    // they are, and an empty title still places an event without data. Pitch bend is given around
    // 0 and stored around 8192: -8192 becomes 0 and 8191 becomes 16383. Program names match
    // without regard to case, spaces, underscores, hyphens or parentheses. Commands such as
    // sustain and reverb place a control change with a fixed controller number, here 64 and 91.
    const Case Cases[] = {
        {Command("meter", {Int(6), Int(8)}), 0, "+0 meta 88 06 03 0c 08"},
        {Command("meter", {Int(4), Int(4)}), 0, "+0 meta 88 04 02 18 08"},
        {Command("meter", {Int(1), Int(1)}), 0, "+0 meta 88 01 00 60 08"},
        {Command("meter", {Int(255), Int(32)}), 0, "+0 meta 88 ff 05 03 08"},
        {Command("key", {Text("C")}), 0, "+0 meta 89 00 00"},
        {Command("key", {Text("G"), Text("major")}), 0, "+0 meta 89 01 00"},
        {Command("key", {Text("Bf")}), 0, "+0 meta 89 fe 00"},
        {Command("key", {Text("Cs")}), 0, "+0 meta 89 07 00"},
        {Command("key", {Text("Cf")}), 0, "+0 meta 89 f9 00"},
        {Command("key", {Text("A"), Text("minor")}), 0, "+0 meta 89 00 01"},
        {Command("key", {Text("Fs"), Text("minor")}), 0, "+0 meta 89 03 01"},
        {Command("key", {Text("As"), Text("minor")}), 0, "+0 meta 89 07 01"},
        {Command("key", {Text("Af"), Text("minor")}), 0, "+0 meta 89 f9 01"},
        {Command("key", {Text("Bsf")}), 0, "+0 meta 89 05 00"},
        {Command("title", {Text("T\xc3\xbcne")}), 0, "+0 meta 3 54 c3 bc 6e 65"},
        {Command("title", {Text("")}), 0, "+0 meta 3"},
        {Command("copyright", {Text("(c)")}), 0, "+0 meta 2 28 63 29"},
        {Command("marker", {Text("B")}), 0, "+0 meta 6 42"},
        {Command("text", {Text("x")}), 0, "+0 meta 1 78"},
        {Command("name", {Int(2), Text("Bass")}), 2, "+960 meta 3 42 61 73 73"},
        {Command("control", {Int(1), Int(74), Int(30)}), 1, "+960 cc 1 74 30"},
        {Command("control", {Int(0), Int(127), Int(0)}), 0, "+0 cc 0 127 0"},
        {Command("sustain", {Int(1), Int(127)}), 1, "+960 cc 1 64 127"},
        {Command("modulation", {Int(1), Int(5)}), 1, "+960 cc 1 1 5"},
        {Command("expression", {Int(1), Int(0)}), 1, "+960 cc 1 11 0"},
        {Command("reverb", {Int(15), Int(40)}), 15, "+960 cc 15 91 40"},
        {Command("chorus", {Int(1), Int(20)}), 1, "+960 cc 1 93 20"},
        {Command("pitchbend", {Int(1), Int(0)}), 1, "+960 bend 1 8192"},
        {Command("pitchbend", {Int(1), Int(-8192)}), 1, "+960 bend 1 0"},
        {Command("pitchbend", {Int(1), Int(8191)}), 1, "+960 bend 1 16383"},
        {Command("pressure", {Int(3), Int(90)}), 3, "+960 pressure 3 90"},
        {Command("program", {Int(1), Text("Acoustic Grand Piano")}), 1, "+960 program 1 0"},
        {Command("program", {Int(1), Text("acoustic_grand_piano")}), 1, "+960 program 1 0"},
        {Command("program", {Int(1), Text("VIOLIN")}), 1, "+960 program 1 40"},
        {Command("program", {Int(1), Text("honky tonk piano")}), 1, "+960 program 1 3"},
        {Command("program", {Int(1), Text("Electric-Piano-1")}), 1, "+960 program 1 4"},
        {Command("program", {Int(1), Text("Acoustic Guitar (nylon)")}), 1, "+960 program 1 24"},
        {Command("program", {Int(1), Text("gunshot")}), 1, "+960 program 1 127"},
    };
    for (const auto& c : Cases) {
        // The event text shows numbers alone, so the command's name is added to tell which row
        // failed.
        SCOPED_TRACE(c.Command.Name + " " + c.Event);
        const auto r = RunAfterOneNote(c.Command);
        EXPECT_TRUE(r.Succeeded);
        EXPECT_EQ(r.Messages, Lines{});
        // This has to hold before the track is read by its index below.
        ASSERT_EQ(r.Tracks.size(), c.Track + 1);
        if (c.Track == 0) {
            // Track 0 already holds the note, whose note-off at 960 makes the command's distance
            // +0.
            EXPECT_EQ(r.Tracks[0],
                      (Lines{"+0 on 0 60 100", "+960 off 0 60 0", c.Event, "+50 end"}));
        } else {
            EXPECT_EQ(r.Tracks[c.Track], (Lines{c.Event, "+50 end"}));
        }
    }
}

// Several rows hold more than one mistake, to fix which is reported. Meter with 0 and "4" gives
// the kind of its second argument and not the range of the first, so all kinds are checked before
// any value. Control with 16, 128, 128 reports the channel, with 0, 128, 128 the controller
// number, and with 0, 1, 128 the value: ranges are checked from left to right.
TEST(ExtendedCommandTest, ArgumentsAreCheckedByCountThenKindThenRange) {
    struct Case {
        AST::Command Command;
        std::string Message;
    };
    // The lower number of a meter must be a power of two up to 32, so 3, 0 and 64 fail. Note names
    // and modes are case-sensitive, hence the errors for c and Minor. A well-formed key can still
    // fail with error 85 when it needs more than 7 sharps or flats: G has one sharp and the s adds
    // 7, which makes 8. Swing takes 50 to 75 percent, so 49 and 76 lie just outside.
    const Case Cases[] = {
        {Command("meter", {Int(4)}), "error 61 @3:2 meter,1,2"},
        {Command("meter", {Text("4"), Int(4)}), "error 62 @3:2 meter,1,int"},
        {Command("meter", {Int(0), Text("4")}), "error 62 @3:2 meter,2,int"},
        {Command("meter", {Int(0), Int(3)}), "error 81 @3:2 0"},
        {Command("meter", {Int(256), Int(4)}), "error 81 @3:2 256"},
        {Command("meter", {Int(3), Int(3)}), "error 82 @3:2 3"},
        {Command("meter", {Int(3), Int(0)}), "error 82 @3:2 0"},
        {Command("meter", {Int(3), Int(64)}), "error 82 @3:2 64"},
        {Command("key", {}), "error 61 @3:2 key,0,1 or 2"},
        {Command("key", {Text("C"), Text("major"), Text("x")}), "error 61 @3:2 key,3,1 or 2"},
        {Command("key", {Int(5)}), "error 62 @3:2 key,1,string"},
        {Command("key", {Text("H"), Int(1)}), "error 62 @3:2 key,2,string"},
        {Command("key", {Text("H")}), "error 83 @3:2 H"},
        {Command("key", {Text("c")}), "error 83 @3:2 c"},
        {Command("key", {Text("Cx"), Text("dorian")}), "error 83 @3:2 Cx"},
        {Command("key", {Text("")}), "error 83 @3:2 "},
        {Command("key", {Text("C"), Text("dorian")}), "error 84 @3:2 dorian"},
        {Command("key", {Text("C"), Text("Minor")}), "error 84 @3:2 Minor"},
        {Command("key", {Text("Gs")}), "error 85 @3:2 Gs major"},
        {Command("key", {Text("Ff"), Text("minor")}), "error 85 @3:2 Ff minor"},
        {Command("title", {}), "error 61 @3:2 title,0,1"},
        {Command("marker", {Int(5)}), "error 62 @3:2 marker,1,string"},
        {Command("name", {Text("x")}), "error 61 @3:2 name,1,2"},
        {Command("name", {Text("0"), Text("x")}), "error 62 @3:2 name,1,int"},
        {Command("name", {Int(0), Int(5)}), "error 62 @3:2 name,2,string"},
        {Command("name", {Int(16), Text("x")}), "error 12 @3:2 16,16"},
        {Command("control", {Int(0), Int(1)}), "error 61 @3:2 control,2,3"},
        {Command("control", {Int(0), Int(1), Text("x")}), "error 62 @3:2 control,3,int"},
        {Command("control", {Int(16), Int(128), Int(128)}), "error 12 @3:2 16,16"},
        {Command("control", {Int(0), Int(128), Int(128)}), "error 86 @3:2 128"},
        {Command("control", {Int(0), Int(-1), Int(0)}), "error 86 @3:2 -1"},
        {Command("control", {Int(0), Int(1), Int(128)}), "error 87 @3:2 128"},
        {Command("sustain", {Int(0)}), "error 61 @3:2 sustain,1,2"},
        {Command("reverb", {Int(16), Int(0)}), "error 12 @3:2 16,16"},
        {Command("chorus", {Int(0), Int(-1)}), "error 87 @3:2 -1"},
        {Command("pitchbend", {Int(0), Text("up")}), "error 62 @3:2 pitchbend,2,int"},
        {Command("pitchbend", {Int(0), Int(8192)}), "error 88 @3:2 8192"},
        {Command("pitchbend", {Int(0), Int(-8193)}), "error 88 @3:2 -8193"},
        {Command("pressure", {Int(0), Int(128)}), "error 89 @3:2 128"},
        {Command("pressure", {Int(-1), Int(0)}), "error 12 @3:2 -1,16"},
        {Command("program", {Int(0), Text("Piano")}), "error 64 @3:2"},
        {Command("program", {Int(0), Text("Violin!")}), "error 64 @3:2"},
        {Command("swing", {Int(0)}), "error 61 @3:2 swing,1,2 or 3"},
        {Command("swing", {Int(0), Int(60), Int(16), Int(1)}), "error 61 @3:2 swing,4,2 or 3"},
        {Command("swing", {Int(0), Int(60), Text("16")}), "error 62 @3:2 swing,3,int"},
        {Command("swing", {Int(16), Int(49), Int(4)}), "error 12 @3:2 16,16"},
        {Command("swing", {Int(0), Int(49), Int(4)}), "error 90 @3:2 49"},
        {Command("swing", {Int(0), Int(76)}), "error 90 @3:2 76"},
        {Command("swing", {Int(0), Int(60), Int(4)}), "error 91 @3:2 4"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Message);
        const auto r = RunBeforeTempo(c.Command);
        EXPECT_FALSE(r.Succeeded);
        // One message is expected even where several arguments are wrong, as checking stops at the
        // first mistake.
        EXPECT_EQ(r.Messages, Lines{c.Message});
        EXPECT_EQ(r.Tracks, (Tracks{{"+0 meta 81 0f 42 40", "+50 end"}}));
    }
}

TEST(ExtendedCommandTest, SwingMapsEachPairOfTheGridOntoALongAndAShortPart) {
    struct Case {
        // The share of the pair given to its first half; 50 leaves the times as they are.
        std::int32_t Percent;
        // The length in ticks of the two equal halves together, over which the pattern repeats.
        std::int32_t Pair;
        std::int64_t Time;
        std::int64_t Placed;
    };
    // With 67 percent of 960 the first half stretches from 480 to 643.2 ticks and the second
    // shrinks to 316.8. Tick 240 is half way through the first and lands at 321.6, rounded to 322;
    // tick 720 is half way through the second and lands at 643.2 + 158.4, rounded to 802. Where a
    // pair begins nothing moves, so 960 stays, and 1440 becomes 960 + 643.
    const Case Cases[] = {
        {67, 960, 0, 0},     {67, 960, 240, 322}, {67, 960, 480, 643},   {67, 960, 720, 802},
        {67, 960, 959, 959}, {67, 960, 960, 960}, {67, 960, 1440, 1603}, {50, 960, 480, 480},
        {75, 960, 480, 720}, {75, 960, 720, 840}, {60, 480, 120, 144},   {60, 480, 240, 288},
        {60, 480, 360, 384}, {67, 480, 240, 322}, {67, 480, 480, 480},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(std::to_string(c.Percent) + "/" + std::to_string(c.Pair) + " at " +
                     std::to_string(c.Time));
        // The outer parentheses are needed because the preprocessor would take the comma inside
        // the braces as the start of another macro argument.
        EXPECT_EQ((SwingGrid{c.Percent, c.Pair}.Place(c.Time)), c.Placed);
    }
}

// Swing moves the track's channel events placed after the command, not the bar lines, and
// not the times at which the next blocks start.
TEST(ExtendedCommandTest, SwingMovesLaterChannelEventsOfItsTrackOnly) {
    ModuleBuilder b;
    // The second note starts in the middle of a pair of 960 ticks, the point that swing moves
    // furthest, and the block is one whole pair long.
    const auto eighths = b.AddBlock({Note(0, 60, 480), Note(480, 62, 480), Rest(960, 0)});
    // Without a third argument swing uses a pair of 960 ticks. In the second list the middle of
    // each pair moves by 163 ticks, so the first note lasts 643 and the second 317, which still
    // add up to 960. The blocks keep starting at 960 and 1920, and the swing of 50 percent makes
    // the last list straight again.
    b.AddComposition("Main").Statements = {
        TrackList({Track(0, {eighths}), Track(1, {eighths})}),
        Command("swing", {Int(0), Int(67)}),
        TrackList({Track(0, {eighths, eighths}), Track(1, {eighths})}),
        Command("tempo", {Int(60)}),
        Command("swing", {Int(0), Int(50)}),
        TrackList({Track(0, {eighths})}),
    };
    const auto r = Compile(std::move(b.Module));
    ASSERT_TRUE(r.Succeeded);
    EXPECT_EQ(r.Tracks[0],
              (Lines{"+0 on 0 60 100", "+480 off 0 60 0", "+0 on 0 62 100", "+480 off 0 62 0",
                     // swung from tick 960 on
                     "+0 on 0 60 100", "+643 off 0 60 0", "+0 on 0 62 100", "+317 off 0 62 0",
                     "+0 on 0 60 100", "+643 off 0 60 0", "+0 on 0 62 100", "+317 off 0 62 0",
                     // the tempo stays on the beat; straight again after it
                     "+0 meta 81 0f 42 40", "+0 on 0 60 100", "+480 off 0 60 0", "+0 on 0 62 100",
                     "+480 off 0 62 0", "+50 end"}));
    // Track 1 plays in the same list as the swung track and keeps its even 480s, since swing was
    // set for track 0 alone.
    EXPECT_EQ(r.Tracks[1], (Lines{"+0 on 1 60 100", "+480 off 1 60 0", "+0 on 1 62 100",
                                  "+480 off 1 62 0", "+0 on 1 60 100", "+480 off 1 60 0",
                                  "+0 on 1 62 100", "+480 off 1 62 0", "+50 end"}));
}

// The last tick is 127 ticks into its pair; swung at 75 % it would land beyond the range.
TEST(ExtendedCommandTest, SwingPastTheLastTickIsAnError) {
    ModuleBuilder b;
    // 2147483647 is 2236962 pairs of 960 ticks and 127 more. At 75 percent, times in the first
    // half are stretched by 1.5, so the 127 become about 190 and pass the largest 32-bit value.
    // The note has length 0, so without swing it would still fit.
    const auto last = b.AddBlock({Note(2147483647, 60, 0)});
    b.AddComposition("Main").Statements = {Command("swing", {Int(0), Int(75)}),
                                           TrackList({Track(0, {last})})};
    const auto r = Compile(std::move(b.Module));
    EXPECT_FALSE(r.Succeeded);
    EXPECT_EQ(r.Messages, Lines{"error 68 @0:0 2147483647"});
}

} // namespace
} // namespace TONARC::IR2MIDI::Testing
