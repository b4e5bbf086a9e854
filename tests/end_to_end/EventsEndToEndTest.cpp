#include "../driver/TempDirectory.h"
#include "Fixtures.h"
#include "RunProgram.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace TONARC::EndToEnd {
namespace {

namespace fs = std::filesystem;
using Driver::Testing::ReadBytes;
using Driver::Testing::TempDirectory;
using Driver::Testing::WriteBytes;

const std::string Tonarc = TONARC_EXECUTABLE;
const std::string Events = TONARC_EVENTS_EXECUTABLE;
const std::string Scripts = TONARC_END_TO_END_SCRIPTS;
const std::string Python = "/usr/bin/python3";

// Every example song and the fixtures that compile, by absolute path.
std::vector<std::string> Songs() {
    std::vector<std::string> songs;
    for (const auto& entry : fs::directory_iterator(TONARC_EXAMPLES)) {
        songs.push_back(entry.path().string());
    }
    for (const char* name :
         {"events.txt", "meter.txt", "play-from.txt", "song.txt", "song-utf16.txt"}) {
        songs.push_back((DataDirectory() / name).string());
    }
    return songs;
}

TEST(EventsEndToEndTest, ListingShowsEveryEventWithItsSource) {
    TempDirectory directory;
    CopyFixture("events.txt", directory / "events.txt");
    const RunResult result = RunProgram(directory.GetPath(), Events, {"events.txt"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
    // Repeats give the same position each time they play, the chord one per note, the nested
    // block starts at the note-off before it, the inserted composition's tempo and its track
    // come first, the phrase played twice lists its notes twice, and a transposed note keeps
    // the position it is written at.
    EXPECT_EQ(result.Out,
              "track 0\n"
              "tick  bar:beat:tick  event             velocity  length  source\n"
              "   0  1:1:0          tempo 90 bpm                        events.txt:9:5\n"
              "2880  1:4:0          note-on C5 (60)         72  432     events.txt:2:9\n"
              "3312  1:4:432        note-off C5 (60)       100          events.txt:2:9\n"
              "3360  1:4:480        note-on C5 (60)         72  432     events.txt:2:9\n"
              "3792  1:4:912        note-off C5 (60)       100          events.txt:2:9\n"
              "3840  2:1:0          note-on E5 (64)         72  432     events.txt:2:13\n"
              "4272  2:1:432        note-off E5 (64)       100          events.txt:2:13\n"
              "4272  2:1:432        note-on G5 (67)         72  864     events.txt:3:7\n"
              "4272  2:1:432        note-on B5 (71)         72  864     events.txt:3:13\n"
              "5136  2:2:336        note-off G5 (67)       100          events.txt:3:7\n"
              "5136  2:2:336        note-off B5 (71)       100          events.txt:3:13\n"
              "5232  2:2:432        note-on C5 (60)         72  432     events.txt:2:9\n"
              "5664  2:2:864        note-off C5 (60)       100          events.txt:2:9\n"
              "5712  2:2:912        note-on C5 (60)         72  432     events.txt:2:9\n"
              "6144  2:3:384        note-off C5 (60)       100          events.txt:2:9\n"
              "6192  2:3:432        note-on E5 (64)         72  432     events.txt:2:13\n"
              "6624  2:3:864        note-off E5 (64)       100          events.txt:2:13\n"
              "6624  2:3:864        note-on G5 (67)         72  864     events.txt:3:7\n"
              "6624  2:3:864        note-on B5 (71)         72  864     events.txt:3:13\n"
              "7488  2:4:768        note-off G5 (67)       100          events.txt:3:7\n"
              "7488  2:4:768        note-off B5 (71)       100          events.txt:3:13\n"
              "7538  2:4:818        end of track                        -\n"
              "\n"
              "track 1\n"
              "tick  bar:beat:tick  event             velocity  length  source\n"
              "   0  1:1:0          note-on C3 (36)         72  2592    events.txt:6:15\n"
              "2592  1:3:672        note-off C3 (36)       100          events.txt:6:15\n"
              "2880  1:4:0          note-on C4 (48)         72  2592    events.txt:6:15\n"
              "5472  2:2:672        note-off C4 (48)       100          events.txt:6:15\n"
              "5522  2:2:722        end of track                        -\n");
    // Listing writes no file.
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.GetPath()), fs::directory_iterator()),
              1);
}

// Positions far down a long source and far along a long line are listed exactly, and a
// phrase is found by a name too long to be held in place.
TEST(EventsEndToEndTest, FarPositionsAndLongNamesAreKept) {
    TempDirectory directory;
    WriteBytes(directory / "far.txt", "phrase a_rather_long_phrase_name { C; }\n"
                                      "phrase p {" +
                                          std::string(70000, ' ') + "D; }" +
                                          std::string(1100000, '\n') +
                                          "\nphrase q { E; }\n"
                                          "composition Main { tracks { 0 {\n"
                                          "    a_rather_long_phrase_name; p; q; } } }\n");
    const RunResult result = RunProgram(directory.GetPath(), Events, {"far.txt"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out,
              "track 0\n"
              "tick  bar:beat:tick  event             velocity  length  source\n"
              "   0  1:1:0          note-on C5 (60)         72  864     far.txt:1:36\n"
              " 864  1:1:864        note-off C5 (60)       100          far.txt:1:36\n"
              " 960  1:2:0          note-on D5 (62)         72  864     far.txt:2:70011\n"
              "1824  1:2:864        note-off D5 (62)       100          far.txt:2:70011\n"
              "1920  1:3:0          note-on E5 (64)         72  864     far.txt:1100003:12\n"
              "2784  1:3:864        note-off E5 (64)       100          far.txt:1100003:12\n"
              "2834  1:3:914        end of track                        -\n");
}

// Bars follow the meters the source sets (3/4, then 6/8 counted in eighths); the new commands'
// events are put in words with the positions of their commands. From bar 4 the meter, key,
// pedal and bend in force come first; the title and the marker before it go.
TEST(EventsEndToEndTest, MeterChangesCountTheBars) {
    TempDirectory directory;
    CopyFixture("meter.txt", directory / "meter.txt");
    const RunResult result = RunProgram(directory.GetPath(), Events, {"meter.txt"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(
        result.Out,
        "track 0\n"
        " tick  bar:beat:tick  event                        velocity  length  source\n"
        "    0  1:1:0          title \"Two Dances\"                             meter.txt:5:5\n"
        "    0  1:1:0          meter 3/4                                      meter.txt:6:5\n"
        "    0  1:1:0          key G major                                    meter.txt:7:5\n"
        "    0  1:1:0          note-on C5 (60)                    72  864     meter.txt:1:16\n"
        "  864  1:1:864        note-off C5 (60)                  100          meter.txt:1:16\n"
        "  960  1:2:0          note-on E5 (64)                    72  864     meter.txt:1:20\n"
        " 1824  1:2:864        note-off E5 (64)                  100          meter.txt:1:20\n"
        " 1920  1:3:0          note-on G5 (67)                    72  864     meter.txt:1:22\n"
        " 2784  1:3:864        note-off G5 (67)                  100          meter.txt:1:22\n"
        " 2880  2:1:0          note-on C6 (72)                    72  2592    meter.txt:1:25\n"
        " 5472  2:3:672        note-off C6 (72)                  100          meter.txt:1:25\n"
        " 5760  3:1:0          meter 6/8                                      meter.txt:9:5\n"
        " 5760  3:1:0          controller 64 sustain = 127                    meter.txt:10:5\n"
        " 5760  3:1:0          pitch bend +100 (8292)                         meter.txt:11:5\n"
        " 5760  3:1:0          marker \"Jig\"                                   meter.txt:12:5\n"
        " 5760  3:1:0          note-on C5 (60)                    72  432     meter.txt:2:14\n"
        " 6192  3:1:432        note-off C5 (60)                  100          meter.txt:2:14\n"
        " 6240  3:2:0          note-on D5 (62)                    72  432     meter.txt:2:18\n"
        " 6672  3:2:432        note-off D5 (62)                  100          meter.txt:2:18\n"
        " 6720  3:3:0          note-on E5 (64)                    72  432     meter.txt:2:20\n"
        " 7152  3:3:432        note-off E5 (64)                  100          meter.txt:2:20\n"
        " 7200  3:4:0          note-on F5 (65)                    72  432     meter.txt:2:22\n"
        " 7632  3:4:432        note-off F5 (65)                  100          meter.txt:2:22\n"
        " 7680  3:5:0          note-on G5 (67)                    72  432     meter.txt:2:24\n"
        " 8112  3:5:432        note-off G5 (67)                  100          meter.txt:2:24\n"
        " 8160  3:6:0          note-on A5 (69)                    72  432     meter.txt:2:26\n"
        " 8592  3:6:432        note-off A5 (69)                  100          meter.txt:2:26\n"
        " 8640  4:1:0          note-on C5 (60)                    72  432     meter.txt:2:14\n"
        " 9072  4:1:432        note-off C5 (60)                  100          meter.txt:2:14\n"
        " 9120  4:2:0          note-on D5 (62)                    72  432     meter.txt:2:18\n"
        " 9552  4:2:432        note-off D5 (62)                  100          meter.txt:2:18\n"
        " 9600  4:3:0          note-on E5 (64)                    72  432     meter.txt:2:20\n"
        "10032  4:3:432        note-off E5 (64)                  100          meter.txt:2:20\n"
        "10080  4:4:0          note-on F5 (65)                    72  432     meter.txt:2:22\n"
        "10512  4:4:432        note-off F5 (65)                  100          meter.txt:2:22\n"
        "10560  4:5:0          note-on G5 (67)                    72  432     meter.txt:2:24\n"
        "10992  4:5:432        note-off G5 (67)                  100          meter.txt:2:24\n"
        "11040  4:6:0          note-on A5 (69)                    72  432     meter.txt:2:26\n"
        "11472  4:6:432        note-off A5 (69)                  100          meter.txt:2:26\n"
        "11522  5:1:2          end of track                                   -\n");
    const RunResult cut = RunProgram(directory.GetPath(), Events,
                                     {"--from-bar", "4", "--format=midicsv", "meter.txt"});
    EXPECT_EQ(cut.Status, 0);
    EXPECT_EQ(cut.Out, "0, 0, Header, 1, 1, 960\n"
                       "1, 0, Start_track\n"
                       "1, 0, Key_signature, 1, \"major\"\n"
                       "1, 0, Time_signature, 6, 3, 12, 8\n"
                       "1, 0, Control_c, 0, 64, 127\n"
                       "1, 0, Pitch_bend_c, 0, 8292\n"
                       "1, 0, Note_on_c, 0, 60, 72\n"
                       "1, 432, Note_off_c, 0, 60, 100\n"
                       "1, 480, Note_on_c, 0, 62, 72\n"
                       "1, 912, Note_off_c, 0, 62, 100\n"
                       "1, 960, Note_on_c, 0, 64, 72\n"
                       "1, 1392, Note_off_c, 0, 64, 100\n"
                       "1, 1440, Note_on_c, 0, 65, 72\n"
                       "1, 1872, Note_off_c, 0, 65, 100\n"
                       "1, 1920, Note_on_c, 0, 67, 72\n"
                       "1, 2352, Note_off_c, 0, 67, 100\n"
                       "1, 2400, Note_on_c, 0, 69, 72\n"
                       "1, 2832, Note_off_c, 0, 69, 100\n"
                       "1, 2882, End_track\n"
                       "0, 0, End_of_file\n");
}

TEST(EventsEndToEndTest, MidicsvFormIsWhatMidicsvPrintsForTonarcsFile) {
    for (const auto& song : Songs()) {
        SCOPED_TRACE(song);
        TempDirectory directory;
        ASSERT_EQ(RunProgram(directory.GetPath(), Tonarc, {song, "song.mid"}).Status, 0);
        const RunResult expected =
            RunProgram(directory.GetPath(), "/usr/bin/midicsv", {"song.mid"});
        ASSERT_EQ(expected.Status, 0);
        const RunResult result =
            RunProgram(directory.GetPath(), Events, {"--format=midicsv", song});
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(result.Out, expected.Out);
    }
}

// Against the schema, and against the file: every note-on has exactly one entry, inside the
// range of the phrase it names.
TEST(EventsEndToEndTest, JsonFollowsItsSchemaAndMatchesTheFile) {
    for (const auto& song : Songs()) {
        SCOPED_TRACE(song);
        TempDirectory directory;
        ASSERT_EQ(RunProgram(directory.GetPath(), Tonarc, {song, "song.mid"}).Status, 0);
        const RunResult result = RunProgram(directory.GetPath(), Events, {"--format=json", song});
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Err, "");
        WriteBytes(directory / "song.json", result.Out);
        const RunResult check = RunProgram(
            directory.GetPath(), Python,
            {Scripts + "/check_source_map.py", TONARC_EVENTS_SCHEMA, "song.json", "song.mid"});
        EXPECT_EQ(check.Out + check.Err, "ok\n");
    }
}

// The tempo, program and volume set before the G come first at tick 0, the earlier tempo and
// program are gone, and the G starts the piece. Bar 2 starts at the same G.
TEST(EventsEndToEndTest, PlayingFromAPointKeepsTheSettingsInForce) {
    TempDirectory directory;
    CopyFixture("play-from.txt", directory / "play.txt");
    const std::string expected = "0 0 set_tempo tempo=428571\n"
                                 "0 0 program_change program=41 channel=0\n"
                                 "0 0 control_change control=7 value=90 channel=0\n"
                                 "0 0 note_on note=67 velocity=72 channel=0\n"
                                 "0 864 note_off note=67 velocity=100 channel=0\n"
                                 "0 914 end_of_track\n";
    for (const auto& from : std::vector<std::vector<std::string>>{
             {"--from", "2:23"}, {"--from=2:21"}, {"--from-bar", "2"}}) {
        SCOPED_TRACE(from.front());
        std::vector<std::string> arguments = from;
        arguments.insert(arguments.end(), {"play.txt", "-o", "cut.mid", "--format=midicsv"});
        const RunResult result = RunProgram(directory.GetPath(), Events, arguments);
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Err, "");
        const RunResult read =
            RunProgram(directory.GetPath(), Python, {Scripts + "/list_messages.py", "cut.mid"});
        EXPECT_EQ(read.Out + read.Err, expected);
        // The listing printed beside it describes the file written.
        const RunResult csv = RunProgram(directory.GetPath(), "/usr/bin/midicsv", {"cut.mid"});
        EXPECT_EQ(result.Out, csv.Out);
    }
}

TEST(EventsEndToEndTest, StandardInputAndStandardOutput) {
    TempDirectory directory;
    CopyFixture("play-from.txt", directory / "play.txt");
    ASSERT_EQ(RunProgram(directory.GetPath(), Tonarc, {"play.txt"}).Status, 0);
    const RunResult piped =
        RunProgram(directory.GetPath(), Events, {"-", "-o", "-"}, {directory / "play.txt"});
    EXPECT_EQ(piped.Status, 0);
    EXPECT_EQ(piped.Err, "");
    EXPECT_EQ(piped.Out, ReadBytes(directory / "play.mid"));

    const RunResult listed =
        RunProgram(directory.GetPath(), Events, {"-"}, {directory / "play.txt"});
    EXPECT_EQ(listed.Status, 0);
    EXPECT_NE(listed.Out.find("note-on C5 (60)                 72  864     <stdin>:1:16\n"),
              std::string::npos)
        << listed.Out;

    // A source from standard input is named so in its messages.
    WriteBytes(directory / "bad.txt", "phrase P { C }");
    const RunResult bad = RunProgram(directory.GetPath(), Events, {"-"}, {directory / "bad.txt"});
    EXPECT_EQ(bad.Status, 1);
    EXPECT_EQ(bad.Err.rfind("<stdin>(1): ", 0), 0u) << bad.Err;
}

struct FailureCase {
    std::string Source;
    std::vector<std::string> Arguments;
};

// Whatever makes tonarc fail makes tonarc-events fail the same way: same status, same lines
// on standard output and standard error, and no file.
TEST(EventsEndToEndTest, FailuresAreThoseOfTonarc) {
    const FailureCase Cases[] = {
        {"phrase P { C }", {"song.txt"}},
        {"phrase P { C; }\ncomposition Other { tracks { 0 { P; } } }", {"song.txt"}},
        {"phrase P { C; }\ncomposition Main { tracks { 0 { Q; } } }", {"song.txt"}},
        {"[loud] phrase P { C; }\ncomposition Main { tracks { 0 { P; } } }", {"song.txt"}},
        {"phrase P { C11; }\ncomposition Main { tracks { 0 { P; } } }", {"song.txt"}},
        {"composition Main { tempo 0; }", {"song.txt"}},
        {"", {"missing.txt"}},
        {"", {"--bogus", "song.txt"}},
        {"", {"song.txt", "--entry"}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Source + " " + c.Arguments.front());
        TempDirectory directory;
        WriteBytes(directory / "song.txt", c.Source);
        const RunResult expected = RunProgram(directory.GetPath(), Tonarc, c.Arguments);
        ASSERT_NE(expected.Status, 0);
        const RunResult result = RunProgram(directory.GetPath(), Events, c.Arguments);
        EXPECT_EQ(result.Status, expected.Status);
        EXPECT_EQ(result.Out, expected.Out);
        EXPECT_EQ(result.Err, expected.Err);
        EXPECT_FALSE(fs::exists(directory / "song.mid"));
    }
}

struct CommandLineCase {
    std::vector<std::string> Arguments;
    int Status;
    std::string Out;
};

TEST(EventsEndToEndTest, ItsOwnCommandLineErrorsEndWithStatusTwo) {
    const CommandLineCase Cases[] = {
        {{"--format=xml", "play.txt"}, 2, "Unknown format 'xml' (listing, midicsv or json)\n"},
        {{"--from", "0", "play.txt"}, 2, "Invalid position '0' (expected LINE[:COLUMN])\n"},
        {{"--from", "2:x", "play.txt"}, 2, "Invalid position '2:x' (expected LINE[:COLUMN])\n"},
        {{"--from", "2:", "play.txt"}, 2, "Invalid position '2:' (expected LINE[:COLUMN])\n"},
        {{"--from", "3", "play.txt"}, 2, "No note is made at or after line 3, column 1\n"},
        {{"--from-bar", "-1", "play.txt"}, 2, "Invalid bar '-1'\n"},
        {{"--from-bar", "3", "play.txt"}, 2, "Bar 3 starts after the end of the piece\n"},
        {{"--from", "1", "--from-bar", "1", "play.txt"}, 2, "Invalid command line\n"},
        {{"-o", "-", "--format=json", "play.txt"}, 2, "Invalid command line\n"},
        {{"play.txt", "other.txt"}, 2, "Invalid command line\n"},
        {{"play.txt", "-o", "play.txt"}, 2, "Output file 'play.txt' is the input file\n"},
        {{"--version"},
         0,
         "TONARC-EVENTS v0.3.1010.0\n"
         "Lists the MIDI events a music macro language source compiles to, with their "
         "sources.\n"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Arguments.front());
        TempDirectory directory;
        CopyFixture("play-from.txt", directory / "play.txt");
        const RunResult result = RunProgram(directory.GetPath(), Events, c.Arguments);
        EXPECT_EQ(result.Status, c.Status);
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(ReadBytes(directory / "play.txt"), ReadBytes(DataDirectory() / "play-from.txt"));
    }
    TempDirectory directory;
    const RunResult usage = RunProgram(directory.GetPath(), Events, {});
    EXPECT_EQ(usage.Status, 0);
    EXPECT_EQ(usage.Out.rfind("Usage: tonarc-events [<options>...] <input_file>\n\nOptions:\n", 0),
              0u);
}

} // namespace
} // namespace TONARC::EndToEnd
