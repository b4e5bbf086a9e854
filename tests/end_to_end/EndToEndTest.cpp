/*
 * Runs the built tonarc program as a child process and checks what a user would see: exit status,
 * both output streams and the files left behind. Each test puts its sources in a fresh temporary
 * directory, starts the program there through Tonarc, and compares the MIDI file either byte for
 * byte or through Python scripts that print what mido reads from it. The expectations fix one
 * contract: status 0 for success, 1 for errors in the song with messages on standard error, and 2
 * for command line and file errors with messages on standard output. Tests share constants but no
 * files, so they can run in any order.
 */
#include "../driver/TempDirectory.h"
#include "Fixtures.h"
#include "RunProgram.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace TONARC::EndToEnd {
namespace {

namespace fs = std::filesystem;
using Driver::Testing::Listing;
using Driver::Testing::ReadBytes;
using Driver::Testing::TempDirectory;
using Driver::Testing::WriteBytes;

const std::string Executable = TONARC_EXECUTABLE;

// The temporary directory becomes the child's working directory, so a relative name in the
// arguments, such as song.txt, is looked up there, and default outputs land there too.
RunResult Tonarc(const TempDirectory& directory, const std::vector<std::string>& arguments) {
    return RunProgram(directory.GetPath(), Executable, arguments);
}

// What a script of this folder prints for a MIDI file it reads with mido.
std::string ReadWithMido(const char* script, const std::string& midiPath) {
    // The child runs in this empty directory rather than in the test's own, which is why the MIDI
    // path is made absolute before it is passed on. The script path is handed over unchanged, so
    // it has to be valid from any working directory.
    TempDirectory scratch;
    const RunResult result = RunProgram(scratch.GetPath(), "/usr/bin/python3",
                                        {script, fs::absolute(midiPath).string()});
    // EXPECT is needed here because the ASSERT macros return without a value and so don't compile
    // in a function that returns a string. After a failure the caller still gets whatever was
    // printed, and its own comparison usually fails as well.
    EXPECT_EQ(result.Status, 0) << result.Err;
    return result.Out;
}

// What mido reads back from a MIDI file: a summary line for the file and one per track.
std::string ReadBack(const std::string& midiPath) {
    return ReadWithMido(TONARC_READ_MIDI_SCRIPT, midiPath);
}

// Holds just the fixed head of the usage text. The command line test matches it as a prefix, while
// the usage test appends the option list and compares the whole.
const std::string UsageStart = "Usage: tonarc [<options>...] <input_file> [<output_file>]\n\n"
                               "Options:\n";
// Tempo is in microseconds per quarter note, so 500000 means 120 beats per minute. The on and off
// counts must agree, or a note would be left sounding.
const std::string TypicalReadBack = "type=1 ticks=960 tracks=1\n"
                                    "track 0: channels=0 on=3 off=3 tempo=500000 end=2834\n";

TEST(EndToEndTest, TypicalRunWritesTheExactFile) {
    TempDirectory directory;
    CopyFixture("song.txt", directory / "song.txt");
    const RunResult result = Tonarc(directory, {"song.txt"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "");
    const std::string expected = ReadHexFixture("song.hex");
    // Checks the fixture before it is used: a hex file that decoded to too few bytes would make
    // the comparison below meaningless, so the test stops here instead.
    ASSERT_EQ(expected.size(), 60u);
    EXPECT_EQ(ReadBytes(directory / "song.mid"), expected);
    EXPECT_EQ(ReadBack(directory / "song.mid"), TypicalReadBack);
}

// The same song in UTF-16 must give the very bytes of the UTF-8 one, so both tests share song.hex.
// This run also names its output with --out, whereas the previous test relies on the default name.
TEST(EndToEndTest, UTF16SourceCompilesLikeUTF8) {
    TempDirectory directory;
    CopyFixture("song-utf16.txt", directory / "wide.txt");
    const RunResult result = Tonarc(directory, {"wide.txt", "--out", "wide.mid"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out + result.Err, "");
    EXPECT_EQ(ReadBytes(directory / "wide.mid"), ReadHexFixture("song.hex"));
}

// The default output name takes the stem of the input, drops its directory and adds .mid, so
// src/song.txt gives song.mid in the working directory. The second run starts in another
// directory, where a relative path to the source would not resolve, and also shows that -out with
// a single dash is accepted.
TEST(EndToEndTest, InputInAnotherDirectoryWritesIntoTheCurrentOne) {
    TempDirectory directory;
    fs::create_directory(directory / "src");
    CopyFixture("song.txt", directory / "src/song.txt");
    const RunResult result = Tonarc(directory, {"src/song.txt"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_TRUE(fs::exists(directory / "song.mid"));
    EXPECT_FALSE(fs::exists(directory / "src/song.mid"));

    // An absolute path is an input, not an option.
    TempDirectory elsewhere;
    const RunResult absolute = Tonarc(elsewhere, {directory / "src/song.txt", "-out", "a.mid"});
    EXPECT_EQ(absolute.Status, 0);
    EXPECT_EQ(absolute.Out + absolute.Err, "");
    EXPECT_EQ(ReadBytes(elsewhere / "a.mid"), ReadHexFixture("song.hex"));
}

struct CommandLineCase {
    std::vector<std::string> Arguments;
    int Status;
    std::string Out; // whole, or the start of the usage text
};

// Covers runs that end before any output is written. Help and version requests succeed even with
// an input beside them, and the version case names a file that doesn't exist, so the request must
// be answered before the input is opened. The rejected command lines and unopenable files give
// status 2 and report on standard output, leaving standard error empty.
TEST(EndToEndTest, CommandLineAnswersWithoutCompiling) {
    TempDirectory directory;
    CopyFixture("song.txt", directory / "song.txt");
    const CommandLineCase cases[] = {
        {{}, 0, UsageStart},
        {{"--Help"}, 0, UsageStart},
        {{"--help", "song.txt"}, 0, UsageStart},
        {{"--version", "missing.txt"},
         0,
         "TONARC v0.3.1010.0\nCompiles music macro language sources to Standard MIDI Files.\n"},
        {{"song.txt", "a.mid", "b.mid"}, 2, "Invalid command line\n"},
        {{"song.txt", "a.mid", "--out", "b.mid"}, 2, "Invalid command line\n"},
        {{"--bogus", "song.txt"}, 2, "Unknown option: --bogus\n"},
        {{"missing.txt"}, 2, "Unable to open file 'missing.txt'\n"},
        {{"song.txt", "no/such/dir/x.mid"}, 2, "Unable to open file 'no/such/dir/x.mid'\n"},
    };
    for (const auto& c : cases) {
        // Brackets around each argument keep the trace unambiguous: an argument with a space stays
        // one item, and the case without arguments shows as an empty trace.
        std::string joined;
        for (const auto& a : c.Arguments) {
            joined += "[" + a + "]";
        }
        SCOPED_TRACE(joined);
        const RunResult result = Tonarc(directory, c.Arguments);
        EXPECT_EQ(result.Status, c.Status);
        // Usage cases compare just the start, so a new option needs no change here. Calling rfind
        // with position 0 can match at the very beginning or not at all, which makes it a
        // starts-with test.
        if (c.Out == UsageStart) {
            EXPECT_EQ(result.Out.rfind(UsageStart, 0), 0u) << result.Out;
        } else {
            EXPECT_EQ(result.Out, c.Out);
        }
        EXPECT_EQ(result.Err, "");
        // All cases share one directory, so this check also protects the later ones: a stray
        // output from one case would show up in every listing after it.
        EXPECT_EQ(Listing(directory.GetPath()), std::vector<std::string>{"song.txt"});
    }
}

// Compares the complete text, including column alignment and the closing blank line. Adding,
// renaming or reordering a listed option must be matched here.
TEST(EndToEndTest, UsageIsTheLibraryLayoutOfTheVisibleOptions) {
    TempDirectory directory;
    const RunResult result = Tonarc(directory, {});
    EXPECT_EQ(result.Out, UsageStart + "  --help                print this help message\n"
                                       "  --version             print version info\n"
                                       "  --entry arg           specify entry point\n"
                                       "  --out arg             name output file\n"
                                       "\n");
}

TEST(EndToEndTest, SyntaxErrorLeavesAnExistingOutputUntouched) {
    TempDirectory directory;
    WriteBytes(directory / "bad.txt", "phrase P { C; }\ncomposition Main");
    WriteBytes(directory / "bad.mid", "keep me");
    const RunResult result = Tonarc(directory, {"bad.txt"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "bad.txt(2): error: unexpected token '<EOF>', expecting '{'\n");
    EXPECT_EQ(ReadBytes(directory / "bad.mid"), "keep me");
}

TEST(EndToEndTest, GapTooLongForADeltaTimeIsReported) {
    TempDirectory directory;
    // The note comes more than 2^28 ticks after the track's start: no delta time holds that.
    WriteBytes(directory / "far.txt", "phrase L { 100 * (100 * R/(1 1 1 1 1 1 1 1)); }\n"
                                      "phrase P { C; }\n"
                                      "composition Main { tracks { 0 { L; P; } } }\n");
    const RunResult result = Tonarc(directory, {"far.txt"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "far.txt: error: time between events of track 0 is too long "
                          "(307200000 ticks, must be <= 268435455)\n");
    EXPECT_FALSE(fs::exists(directory / "far.mid"));
}

// Without --entry the program looks for a composition called Main. The failing run comes first and
// must leave no song.mid, so the file read at the end can only come from the second run.
TEST(EndToEndTest, EntryNamesTheCompositionToStartFrom) {
    TempDirectory directory;
    WriteBytes(directory / "song.txt", "phrase P { C; }\n"
                                       "composition Song { tracks { 1 { P; } } }\n");
    const RunResult missing = Tonarc(directory, {"song.txt"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "song.txt: error: cannot find a composition named 'Main'\n");
    EXPECT_FALSE(fs::exists(directory / "song.mid"));

    const RunResult found = Tonarc(directory, {"--entry", "Song", "song.txt"});
    EXPECT_EQ(found.Status, 0);
    EXPECT_EQ(found.Out + found.Err, "");
    // Two tracks are written although the song uses just track 1; track 0 is present but has no
    // channel events, shown as a dash. The quarter note lasts 960 ticks and sounds for nine tenths
    // of that, 864, and the track ends 50 ticks after its last event: 864 + 50 = 914, and 0 + 50 =
    // 50 for the empty track.
    EXPECT_EQ(ReadBack(directory / "song.mid"), "type=1 ticks=960 tracks=2\n"
                                                "track 0: channels=- on=0 off=0 tempo=- end=50\n"
                                                "track 1: channels=1 on=1 off=1 tempo=- end=914\n");
}

// The source is stored under a .mid name so that the default output name equals the input. The
// second case spells the same file as ./song.mid, which a plain comparison of the two names would
// miss.
TEST(EndToEndTest, OutputThatIsTheInputIsRefused) {
    TempDirectory directory;
    CopyFixture("song.txt", directory / "song.mid");
    const std::string source = ReadBytes(directory / "song.mid");
    // The first element spells out its type because the loop deduces the list's element type from
    // it; the bare braces after it could not supply one.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"song.mid"}, {"song.mid", "--out", "./song.mid"}}) {
        const RunResult result = Tonarc(directory, arguments);
        EXPECT_EQ(result.Status, 2);
        // The last argument is the expected name in both cases: alone, song.mid is the input and
        // also the default output; with --out, the message repeats the path as it was typed.
        EXPECT_EQ(result.Out, "Output file '" + arguments.back() + "' is the input file\n");
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(ReadBytes(directory / "song.mid"), source);
    }
}

TEST(EndToEndTest, EveryExampleSongCompilesAndReadsBack) {
    // These paths go unchanged to a program running in a temporary directory, so TONARC_EXAMPLES
    // must be an absolute path.
    const fs::path examples = TONARC_EXAMPLES;
    if (!fs::is_directory(examples)) {
        GTEST_SKIP() << "no examples yet";
    }
    // Counts the songs checked, so that a directory without any .txt file fails at the end instead
    // of passing with nothing tested.
    int compiled = 0;
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        TempDirectory directory;
        const RunResult result = Tonarc(directory, {entry.path().string()});
        // ASSERT leaves the whole test function, so the first song that fails to compile also ends
        // the check of the songs after it.
        ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
        EXPECT_EQ(result.Out + result.Err, "");
        const fs::path midi = directory.GetPath() / (entry.path().stem().string() + ".mid");
        const std::string summary = ReadBack(midi.string());
        std::istringstream lines(summary);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line.rfind("type=1 ticks=960 tracks=", 0), 0u) << summary;
        int notes = 0;
        // The first line, about the file, has already been consumed, so the remaining lines are
        // one per track and the counter matches the track number.
        for (int track = 0; std::getline(lines, line); ++track) {
            // Every channel event sits on the channel of its track.
            const std::string channels = line.substr(line.find("channels=") + 9);
            // Cuts the value at the next space. A dash means no channel events; a track using
            // several channels would give a text that equals neither the dash nor the track
            // number, and so fails.
            const std::string used = channels.substr(0, channels.find(' '));
            EXPECT_TRUE(used == "-" || used == std::to_string(track)) << line;
            const int on = std::stoi(line.substr(line.find(" on=") + 4));
            const int off = std::stoi(line.substr(line.find(" off=") + 5));
            EXPECT_EQ(on, off) << line;
            EXPECT_EQ(line.find("end=None"), std::string::npos) << line;
            notes += on;
        }
        EXPECT_GT(notes, 0) << summary;
        ++compiled;
    }
    EXPECT_GT(compiled, 0);
}

// Every event of a MIDI file as mido reads it, one line each with its absolute tick.
std::string ReadEvents(const std::string& midiPath) {
    return ReadWithMido(TONARC_READ_EVENTS_SCRIPT, midiPath);
}

// A 64-bit FNV-1a checksum, enough to tell two files apart.
std::uint64_t Checksum(const std::string& bytes) {
    // FNV-1a mixes in each byte with xor before multiplying. Unsigned arithmetic wraps modulo
    // 2^64, as the algorithm needs, and empty input returns the starting constant.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        // Plain char may be signed. Without the cast, a byte such as 0xff could widen to 64 one
        // bits and change the upper part of the hash, giving different checksums on different
        // platforms.
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    }
    return hash;
}

// The sizes and checksums the songs had before the language grew meter, key, controllers,
// swing and attributes: sources without them must compile to exactly the same files.
TEST(EndToEndTest, SongsWithoutTheNewCommandsCompileToTheSameBytes) {
    const fs::path examples = TONARC_EXAMPLES;
    const fs::path data = DataDirectory();
    struct Case {
        fs::path Source;
        std::size_t Size;
        std::uint64_t Checksum;
    };
    // The two encodings of song share one size and checksum, and so do the two song-200 files, so
    // each pair must compile to identical bytes. The size is compared as well because a wrong
    // length tells more about a change than a wrong checksum.
    const Case cases[] = {
        {data / "song.txt", 60, 0xee919dc0ac0cc7beu},
        {data / "song-utf16.txt", 60, 0xee919dc0ac0cc7beu},
        {data / "../parser/song-200.txt", 1820, 0x9ba67f383849b52fu},
        {data / "../parser/song-200-comments.txt", 1820, 0x9ba67f383849b52fu},
        {examples / "back-porch-groove.txt", 2101, 0xc6ea8f7c8c058028u},
        {examples / "evening-canon.txt", 860, 0x90f990e91f5e404du},
        {examples / "first-song.txt", 482, 0xb41055288cfdbe92u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source.string());
        TempDirectory directory;
        const RunResult result = Tonarc(directory, {c.Source.string(), "out.mid"});
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Out + result.Err, "");
        const std::string bytes = ReadBytes(directory / "out.mid");
        EXPECT_EQ(bytes.size(), c.Size);
        EXPECT_EQ(Checksum(bytes), c.Checksum);
    }
}

// Names that still mean nothing are reported as they always were.
TEST(EndToEndTest, UnknownNamesKeepTheirMessages) {
    TempDirectory directory;
    WriteBytes(directory / "a.txt", "phrase P { C; }\n"
                                    "composition Main {\n"
                                    "    Meter 3, 4;\n"
                                    "    program 0, piano;\n"
                                    "    program 0, \"Grand Piano\";\n"
                                    "    tracks { 0 { P; } }\n"
                                    "}\n");
    const RunResult commands = Tonarc(directory, {"a.txt"});
    EXPECT_EQ(commands.Status, 1);
    EXPECT_EQ(commands.Err, "a.txt(3): error: invalid command 'Meter'\n"
                            "a.txt(4): error: invalid program name\n"
                            "a.txt(5): error: invalid program name\n");
    WriteBytes(directory / "b.txt", "phrase P { C; }\n"
                                    "composition Main { tracks { 0 { [swing(60)] P; } } }\n");
    const RunResult attribute = Tonarc(directory, {"b.txt"});
    EXPECT_EQ(attribute.Status, 1);
    EXPECT_EQ(attribute.Err, "b.txt(2): error: invalid attribute 'swing'\n");
}

TEST(EndToEndTest, MetaEventsAndControllersAreWrittenExactly) {
    TempDirectory directory;
    WriteBytes(directory / "song.txt",
               "phrase P { C; }\n"
               "composition Main { meter 6, 8; key Bf, minor; title \"T\"; pitchbend 0, -8192;\n"
               "    control 0, 64, 127; pressure 0, 5; tracks { 0 { P; } } }\n");
    const RunResult result = Tonarc(directory, {"song.txt"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out + result.Err, "");
    // The track length 0x2b is 43, the number of bytes after it. In the meter event the
    // denominator is a power of two, so 3 stands for 8; in the key event 0xfb is -5, for five
    // flats. Bend is stored with 8192 added, so -8192 becomes two zero bytes. The bytes 86 60
    // encode 6 * 128 + 96 = 864 ticks, the length of the note.
    const char expected[] = "MThd\0\0\0\6\0\1\0\1\3\xc0"
                            "MTrk\0\0\0\x2b"
                            "\0\xff\x58\4\6\3\x0c\x08"           // 6/8
                            "\0\xff\x59\2\xfb\1"                 // five flats, minor
                            "\0\xff\3\1T"                        // title
                            "\0\xe0\0\0"                         // lowest bend
                            "\0\xb0\x40\x7f"                     // pedal down
                            "\0\xd0\5"                           // pressure
                            "\0\x90\x3c\x48\x86\x60\x80\x3c\x64" // the note
                            "\x32\xff\x2f\0";
    // The data contains zero bytes, so the length must be passed explicitly; a string built from
    // the pointer alone would end after MThd. Subtracting 1 drops the terminator the compiler adds
    // but keeps the final written zero, which belongs to the end-of-track event.
    EXPECT_EQ(ReadBytes(directory / "song.mid"), std::string(expected, sizeof expected - 1));
}

// Sends each command through the compiler and reads the result back as text. The doubled
// backslashes pass the escapes on to the song source, and the accented letters must come back as
// UTF-8. Swing is set between two uses of the same phrase, so it must affect the second and leave
// the first straight.
TEST(EndToEndTest, EveryNewCommandReadsBack) {
    TempDirectory directory;
    WriteBytes(directory / "song.txt", "phrase P { C/8 D R/4; }\n"
                                       "composition Main {\n"
                                       "    title \"Song \\u00e9t\\u00e9\";\n"
                                       "    copyright \"Me\"; text \"x\"; marker \"A\";\n"
                                       "    meter 3, 4; key Ef, minor;\n"
                                       "    name 1, \"Lead\"; program 1, \"Pan Flute\";\n"
                                       "    control 1, 74, 30; sustain 1, 127;\n"
                                       "    modulation 1, 10; expression 1, 100;\n"
                                       "    reverb 1, 40; chorus 1, 20;\n"
                                       "    pitchbend 1, -4096; pressure 1, 64;\n"
                                       "    tracks { 1 { P; } }\n"
                                       "    swing 1, 67;\n"
                                       "    tracks { 1 { P; } }\n"
                                       "}\n");
    const RunResult result = Tonarc(directory, {"song.txt"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out + result.Err, "");
    // The order of events on the same tick is part of the expectation. Straight eighths take 480
    // ticks and sound for 432. With swing 67 the beat at 1920 splits at 67 percent of 960, or 643
    // ticks, so the second note starts at 2563. Both lengths then shrink to nine tenths: 643 gives
    // 579, ending at 2499, and the remaining 317 gives 285, ending at 2848.
    EXPECT_EQ(ReadEvents(directory / "song.mid"),
              "track 0\n"
              "0 track_name name=Song \xc3\xa9t\xc3\xa9\n"
              "0 copyright text=Me\n"
              "0 text text=x\n"
              "0 marker text=A\n"
              "0 time_signature numerator=3 denominator=4 clocks_per_click=24 "
              "notated_32nd_notes_per_beat=8\n"
              "0 key_signature key=Ebm\n"
              "50 end_of_track\n"
              "track 1\n"
              "0 track_name name=Lead\n"
              "0 program_change program=75 channel=1\n"
              "0 control_change control=74 value=30 channel=1\n"
              "0 control_change control=64 value=127 channel=1\n"
              "0 control_change control=1 value=10 channel=1\n"
              "0 control_change control=11 value=100 channel=1\n"
              "0 control_change control=91 value=40 channel=1\n"
              "0 control_change control=93 value=20 channel=1\n"
              "0 pitchwheel channel=1 pitch=-4096\n"
              "0 aftertouch value=64 channel=1\n"
              "0 note_on note=60 velocity=72 channel=1\n"
              "432 note_off note=60 velocity=100 channel=1\n"
              "480 note_on note=62 velocity=72 channel=1\n"
              "912 note_off note=62 velocity=100 channel=1\n"
              // swung: the eighth on the beat grows to two thirds of it
              "1920 note_on note=60 velocity=72 channel=1\n"
              "2499 note_off note=60 velocity=100 channel=1\n"
              "2563 note_on note=62 velocity=72 channel=1\n"
              "2848 note_off note=62 velocity=100 channel=1\n"
              "2898 end_of_track\n");
}

// The velocity stands before the tracks block and reaches both tracks, while the other attributes
// act on single items. E takes over the half-note length of C, so each note fills 1920 ticks and
// sounds for 1728. With the repeat, the second pass starts at 3840, the length of the phrase, and
// the E marked with an exclamation mark rises from 36 to 43.
TEST(EndToEndTest, AttributesShapeTheNotesTheyStandOver) {
    TempDirectory directory;
    WriteBytes(directory / "song.txt", "phrase P { C/2 E!; }\n"
                                       "composition Main { [velocity(36)] tracks {\n"
                                       "    0 { [transpose(12)] P; [mute] P; }\n"
                                       "    1 { [repeat(2)] [transpose(-12)] P; }\n"
                                       "} }\n");
    const RunResult result = Tonarc(directory, {"song.txt"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out + result.Err, "");
    // The muted item places nothing, so track 0 ends after the first one.
    EXPECT_EQ(ReadEvents(directory / "song.mid"), "track 0\n"
                                                  "0 note_on note=72 velocity=36 channel=0\n"
                                                  "1728 note_off note=72 velocity=100 channel=0\n"
                                                  "1920 note_on note=76 velocity=43 channel=0\n"
                                                  "3648 note_off note=76 velocity=100 channel=0\n"
                                                  "3698 end_of_track\n"
                                                  "track 1\n"
                                                  "0 note_on note=48 velocity=36 channel=1\n"
                                                  "1728 note_off note=48 velocity=100 channel=1\n"
                                                  "1920 note_on note=52 velocity=43 channel=1\n"
                                                  "3648 note_off note=52 velocity=100 channel=1\n"
                                                  "3840 note_on note=48 velocity=36 channel=1\n"
                                                  "5568 note_off note=48 velocity=100 channel=1\n"
                                                  "5760 note_on note=52 velocity=43 channel=1\n"
                                                  "7488 note_off note=52 velocity=100 channel=1\n"
                                                  "7538 end_of_track\n");
}

TEST(EndToEndTest, NewErrorsAreReportedAtTheirLines) {
    TempDirectory directory;
    WriteBytes(directory / "song.txt", "phrase P { C; }\n"
                                       "composition Main {\n"
                                       "    meter 3, 5;\n"
                                       "    key H;\n"
                                       "    swing 0, 80;\n"
                                       "    pitchbend 0;\n"
                                       "    tracks { 0 { P; } }\n"
                                       "}\n");
    const RunResult commands = Tonarc(directory, {"song.txt"});
    EXPECT_EQ(commands.Status, 1);
    EXPECT_EQ(commands.Out, "");
    EXPECT_EQ(commands.Err,
              "song.txt(3): error: invalid meter denominator '5' (must be 1, 2, 4, 8, 16 or 32)\n"
              "song.txt(4): error: invalid key name 'H'\n"
              "song.txt(5): error: invalid swing value '80' (must be between 50 and 75)\n"
              "song.txt(6): error: wrong number of arguments passed to command 'pitchbend'; 2 "
              "expected, 1 found\n");
    EXPECT_FALSE(fs::exists(directory / "song.mid"));

    WriteBytes(directory / "song.txt", "phrase P { A9; }\n"
                                       "composition Main {\n"
                                       "    tracks { 0 {\n"
                                       "        [transpose(12)] P; } }\n"
                                       "}\n");
    const RunResult attribute = Tonarc(directory, {"song.txt"});
    EXPECT_EQ(attribute.Status, 1);
    EXPECT_EQ(attribute.Err, "song.txt(4): error: transposing by 12 takes a note to key 129 "
                             "(must be between 0 and 127)\n");
    EXPECT_FALSE(fs::exists(directory / "song.mid"));
}

// Looks for selected events in each song instead of comparing the whole listing, so the songs can
// gain other events without breaking the test. Neither the order of the lines nor the track they
// appear in is checked.
TEST(EndToEndTest, NewExampleSongsCarryTheirEvents) {
    const fs::path examples = TONARC_EXAMPLES;
    struct Case {
        std::string Song;
        std::vector<std::string> Lines;
    };
    // The ticks follow from the meter. In village-dances a 3/4 bar is 3 * 960 = 2880 ticks, so the
    // change to 6/8 at 46080 falls after 16 bars.
    const Case cases[] = {
        {"village-dances",
         {"0 track_name name=Two Village Dances",
          "0 time_signature numerator=3 denominator=4 clocks_per_click=24 "
          "notated_32nd_notes_per_beat=8",
          "0 key_signature key=G", "0 marker text=Waltz", "0 track_name name=Fiddle",
          "0 program_change program=40 channel=1",
          "46080 time_signature numerator=6 denominator=8 clocks_per_click=12 "
          "notated_32nd_notes_per_beat=8",
          "46080 key_signature key=Em", "46080 marker text=Jig"}},
        {"pedal-and-bends",
         {"0 control_change control=64 value=127 channel=0",
          "3840 control_change control=64 value=0 channel=0",
          "3960 pitchwheel channel=1 pitch=2048", "4320 pitchwheel channel=1 pitch=0",
          "12000 control_change control=1 value=90 channel=1",
          "12000 aftertouch value=100 channel=1"}},
        // The off-beat eighth of the first riff comes two thirds into the beat.
        {"swing-shuffle",
         {"0 key_signature key=E", "0 note_on note=28 velocity=72 channel=1",
          "579 note_off note=28 velocity=100 channel=1",
          "643 note_on note=32 velocity=72 channel=1",
          "15360 note_on note=33 velocity=72 channel=1"}},
        // The second voice enters a bar late an octave down; the third two bars late a
        // fifth up, its accent softened from 86 to 72.
        {"transposed-canon",
         {"0 note_on note=62 velocity=108 channel=0", "3840 note_on note=50 velocity=86 channel=1",
          "7680 note_on note=69 velocity=72 channel=2", "0 note_on note=38 velocity=40 channel=3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Song);
        TempDirectory directory;
        const RunResult result = Tonarc(directory, {(examples / (c.Song + ".txt")).string()});
        ASSERT_EQ(result.Status, 0) << result.Err;
        const std::string events = ReadEvents(directory / (c.Song + ".mid"));
        for (const auto& line : c.Lines) {
            // The newlines on both sides force a match of a whole line; without them, an event at
            // tick 0 would also be found inside one at tick 3840. The listing opens with a track
            // heading, so even the first event has a newline before it.
            EXPECT_NE(events.find("\n" + line + "\n"), std::string::npos) << line;
        }
    }
}

} // namespace
} // namespace TONARC::EndToEnd
