/*
 * Runs tonarc-check, and in some tests tonarc as well, on sources written to a temporary
 * directory, then compares exit status, both output streams and the files left behind. Diagnostics
 * in text form are expected on standard error, and JSON lines on standard output. The Mistakes
 * table feeds both the text test and the JSON test, and WarningSource feeds the tests of warnings,
 * exit statuses and JSON, so a change to either has to fit all of them. Expected texts are exact,
 * including columns and marker lengths.
 */
#include "../driver/TempDirectory.h"
#include "Fixtures.h"
#include "RunProgram.h"

#include <filesystem>
#include <gtest/gtest.h>

// tonarc-check run as a user runs it, beside tonarc on the same sources.
namespace TONARC::EndToEnd {
namespace {

namespace fs = std::filesystem;
using Driver::Testing::Listing;
using Driver::Testing::ReadBytes;
using Driver::Testing::TempDirectory;
using Driver::Testing::WriteBytes;

// Sources are named relative to the temporary directory, and the diagnostics repeat the name as it
// was given. This keeps the random directory name out of the expected texts.
RunResult Check(const TempDirectory& directory, const std::vector<std::string>& arguments) {
    return RunProgram(directory.GetPath(), TONARC_CHECK_EXECUTABLE, arguments);
}
RunResult Tonarc(const TempDirectory& directory, const std::vector<std::string>& arguments) {
    return RunProgram(directory.GetPath(), TONARC_EXECUTABLE, arguments);
}

// One faulty source and the exact standard error of both programs. A case must produce exactly one
// diagnostic, since the JSON test counts one line for each entry of the table.
struct MistakeCase {
    const char* Name;
    // This is a std::string because the UTF-16 cases contain zero bytes. They are built with an
    // explicit length, as a plain literal would end at the first zero.
    std::string Source;
    std::string TonarcErr;
    std::string CheckErr;
};

// Each mistake: what tonarc prints (unchanged), and what tonarc-check prints instead.
const MistakeCase Mistakes[] = {
    {"flat",
     R"(phrase P {
    C D Eb F;
}
)",
     R"(song.txt(2): error: unexpected token 'b', did you forget ';'?
)",
     R"(song.txt:2:10: error: unexpected token 'b', did you forget ';'? [24]
    2 |     C D Eb F;
      |          ^
help: a flat is written `f` after the letter: `Ef`
)"},
    {"sharp",
     R"(phrase P {
    C D F# G;
}
)",
     R"(song.txt(2): error: unexpected token '#', did you forget ';'?
)",
     R"(song.txt:2:10: error: unexpected token '#', did you forget ';'? [24]
    2 |     C D F# G;
      |          ^
help: a sharp is written `s` after the letter: `Fs`
)"},
    {"German H",
     R"(phrase P {
    A H C;
}
)",
     R"(song.txt(2): error: unexpected token 'H', did you forget ';'?
)",
     R"(song.txt:2:7: error: unexpected token 'H', did you forget ';'? [24]
    2 |     A H C;
      |       ^
help: there is no note `H`: the note written H in German is `B`, and German B is `Bf`
)"},
    {"lower-case letters",
     R"(phrase P {
    c d e;
}
)",
     R"(song.txt(2): error: unexpected token 'c'
)",
     R"(song.txt:2:5: error: unexpected token 'c' [22]
    2 |     c d e;
      |     ^
help: note letters are upper case: `C`
)"},
    {"bar line",
     R"(phrase P {
    C D | E F;
}
)",
     R"(song.txt(2): error: unexpected token '|', did you forget ';'?
)",
     R"(song.txt:2:9: error: unexpected token '|', did you forget ';'? [24]
    2 |     C D | E F;
      |         ^
help: there are no bar lines: end the bar's statement with `;` instead of `|`
)"},
    {"rest with a mark",
     R"(phrase P {
    C R/4 ! D;
}
)",
     R"(song.txt(2): error: unexpected token '!', did you forget ';'?
)",
     R"(song.txt:2:11: error: unexpected token '!', did you forget ';'? [24]
    2 |     C R/4 ! D;
      |           ^
help: a rest takes no accent, staccato or tenuto marks: remove `!`
)"},
    {"decimal point",
     R"(composition Main {
    tempo 92.5;
}
)",
     R"(song.txt(2): error: unexpected token '.', did you forget ';'?
)",
     R"(song.txt:2:13: error: unexpected token '.', did you forget ';'? [24]
    2 |     tempo 92.5;
      |             ^
help: numbers are whole numbers: write `92`
)"},
    {"arguments without a comma",
     R"(composition Main {
    volume 0 100;
}
)",
     R"(song.txt(2): error: unexpected token '100', did you forget ';'?
)",
     R"(song.txt:2:14: error: unexpected token '100', did you forget ';'? [24]
    2 |     volume 0 100;
      |              ^~~
help: separate the arguments with `,`: `0, 100`
)"},
    {"keyword tracks in the wrong case",
     R"(phrase P { C; }
composition Main {
    Tracks {
        0 { P; }
    }
}
)",
     R"(song.txt(3): error: unexpected token '{', did you forget ';'?
)",
     R"(song.txt:3:5: error: unexpected token '{', did you forget ';'? [24]
    3 |     Tracks {
      |     ^~~~~~
help: did you mean `tracks`?
)"},
    {"keyword phrase in the wrong case",
     R"(Phrase P { C; }
)",
     R"(song.txt(1): error: unexpected token 'Phrase', expecting 'phrase' or 'composition'
)",
     R"(song.txt:1:1: error: unexpected token 'Phrase', expecting 'phrase' or 'composition' [41]
    1 | Phrase P { C; }
      | ^~~~~~
help: did you mean `phrase`?
)"},
    {"command in the wrong case",
     R"(composition Main {
    Tempo 120;
}
)",
     R"(song.txt(2): error: invalid command 'Tempo'
)",
     R"(song.txt:2:5: error: invalid command 'Tempo' [57]
    2 |     Tempo 120;
      |     ^~~~~
help: did you mean `tempo`?
)"},
    {"misspelt command",
     R"(composition Main {
    tempi 120;
}
)",
     R"(song.txt(2): error: invalid command 'tempi'
)",
     R"(song.txt:2:5: error: invalid command 'tempi' [57]
    2 |     tempi 120;
      |     ^~~~~
help: did you mean `tempo`?
)"},
    {"misspelt phrase",
     R"(phrase Melody { C; }
composition Main {
    tracks { 0 { Melody; Melodi; } }
}
)",
     R"(song.txt(3): error: cannot find a phrase named 'Melodi'
)",
     R"(song.txt:3:26: error: cannot find a phrase named 'Melodi' [9]
    3 |     tracks { 0 { Melody; Melodi; } }
      |                          ^~~~~~
help: did you mean `Melody`?
)"},
    {"brackets for a chord",
     R"(phrase P {
    [C E G];
}
)",
     R"(song.txt(2): error: unexpected token 'E', did you forget ']'?
)",
     R"(song.txt:2:5: error: unexpected token 'E', did you forget ']'? [20]
    2 |     [C E G];
      |     ^~~~~~~
help: a chord is written with `&` between its notes: `C & E & G`
)"},
    {"typographic quotes",
     R"(composition Main {
    insert “Part”;
}
)",
     R"(song.txt(2): error: unexpected token '“', did you forget ';'?
)",
     R"(song.txt:2:12: error: unexpected token '“', did you forget ';'? [24]
    2 |     insert “Part”;
      |            ^
help: write names in straight quotes: `"Part"`
)"},
    {"colon after a command",
     R"(composition Main {
    tempo: 120;
}
)",
     R"(song.txt(2): error: unexpected token ':', did you forget ';'?
)",
     R"(song.txt:2:10: error: unexpected token ':', did you forget ';'? [24]
    2 |     tempo: 120;
      |          ^
help: the arguments follow the command's name after a space: `tempo …;`
)"},
    {"stray token lines after the last statement",
     R"(phrase P {
    C D;


    x;
}
)",
     R"(song.txt(2): error: unexpected token 'x'
)",
     R"(song.txt:5:5: error: unexpected token 'x' [22]
    5 |     x;
      |     ^
)"},
    {"missing semicolon before the next line",
     R"(composition Main {
    tempo 120
    volume 0, 100;
}
)",
     R"(song.txt(3): error: unexpected token 'volume', did you forget ';'?
)",
     R"(song.txt:2:14: error: unexpected token 'volume', did you forget ';'? [24]
    2 |     tempo 120
      |              ^
help: add `;` here
)"},
    {"missing semicolon before the brace",
     R"(phrase P {
    C D E }
)",
     R"(song.txt(2): error: unexpected token '}', did you forget ';'?
)",
     R"(song.txt:2:10: error: unexpected token '}', did you forget ';'? [24]
    2 |     C D E }
      |          ^
help: add `;` here
)"},
    {"missing closing brace",
     R"(phrase P {
    C D E;
)",
     R"(song.txt(2): error: unexpected token '<EOF>'
)",
     R"(song.txt:2:11: error: unexpected token '<EOF>' [22]
    2 |     C D E;
      |           ^
help: add `}` to close the block
)"},
    {"space inside a note",
     R"(phrase P {
    C 4 D;
}
)",
     R"(song.txt(2): error: expecting '*' or '%' after numeric constant
)",
     R"(song.txt:2:7: error: expecting '*' or '%' after numeric constant [51]
    2 |     C 4 D;
      |       ^
help: write the octave right after the letter, without a space: `C4`
)"},
    {"tabs and a two-byte letter before the mistake",
     R"(phrase P {
	C	D /*é*/ Eb;
}
)",
     R"(song.txt(2): error: unexpected token 'b', did you forget ';'?
)",
     R"(song.txt:2:13: error: unexpected token 'b', did you forget ';'? [24]
    2 | 	C	D /*é*/ Eb;
      | 	 	         ^
help: a flat is written `f` after the letter: `Ef`
)"},
    {"UTF-16 big-endian", std::string("\xfe\xff\x00\x70\x00\x68\x00\x72", 8),
     R"(song.txt(1): error: unexpected token '<EOF>', expecting 'phrase' or 'composition'
)",
     R"(song.txt:1:1: error: unexpected token '<EOF>', expecting 'phrase' or 'composition' [41]
help: the file is UTF-16 big-endian: save it as UTF-8 (or UTF-16 little-endian with a byte-order mark)
)"},
    {"UTF-16 without a byte-order mark",
     std::string("\x70\x00\x68\x00\x72\x00\x61\x00\x73\x00\x65\x00", 12),
     R"(song.txt(1): error: unexpected token 'p', expecting 'phrase' or 'composition'
)",
     R"(song.txt:1:1: error: unexpected token 'p', expecting 'phrase' or 'composition' [41]
help: the file looks like UTF-16 without a byte-order mark: save it as UTF-8 (or UTF-16 little-endian with a byte-order mark)
)"},
};

TEST(CheckEndToEndTest, EachMistakeGetsItsPlaceAndHelpWhileTonarcStaysAsItWas) {
    for (const auto& c : Mistakes) {
        SCOPED_TRACE(c.Name);
        // A new directory for each case keeps the files of one case out of the listing of the
        // next.
        TempDirectory directory;
        WriteBytes(directory / "song.txt", c.Source);
        const RunResult tonarc = Tonarc(directory, {"song.txt"});
        EXPECT_EQ(tonarc.Status, 1);
        EXPECT_EQ(tonarc.Out, "");
        // This text is compared as strictly as that of tonarc-check, so a change made for better
        // help cannot alter what tonarc prints.
        EXPECT_EQ(tonarc.Err, c.TonarcErr);
        const RunResult check = Check(directory, {"song.txt"});
        EXPECT_EQ(check.Status, 1);
        EXPECT_EQ(check.Out, "");
        EXPECT_EQ(check.Err, c.CheckErr);
        // After both runs the source is still alone, so neither program left an output file for a
        // source with an error.
        EXPECT_EQ(Listing(directory.GetPath()), std::vector<std::string>{"song.txt"});
    }
}

// One case of each warning, and a statement broken over two lines that is indented further.
const std::string WarningSource = R"(phrase A { C; }
phrase Tune {
    C/4 D E F
    G A B C6;
    E D
        C D;
    A;
}
phrase Spare { C; }
composition Main {
    tracks { 0 { Tune; A; } }
}
composition Other { tempo 100; }
)";

const std::string RunOnWarning =
    R"(song.txt:3:14: warning: statement runs on into line 4, which reads like a new bar [100] [-Wrun-on-statement]
    3 |     C/4 D E F
      |              ^
help: if the bar ends here, add `;` here; otherwise indent the next line further
)";
const std::string NoteWarning =
    R"(song.txt:7:5: warning: 'A' plays the note A, not the phrase named 'A' [101] [-Wnote-named-like-phrase]
    7 |     A;
      |     ^
help: to play phrase 'A', name it in a track block of a composition, `0 { A; }`; to play the note, give it a length, `A/4`
)";
const std::string PhraseWarning =
    R"(song.txt:9:8: warning: phrase 'Spare' is not played by any composition [102] [-Wunused-phrase]
    9 | phrase Spare { C; }
      |        ^~~~~
help: name it in a track block, `0 { Spare; }`, or remove it
)";
// Main is the entry composition, so it is not reported although nothing inserts it. The line
// number is aligned to the right, so 13 takes one space less before it than 9.
const std::string CompositionWarning =
    R"(song.txt:13:13: warning: composition 'Other' is neither the entry composition nor inserted [103] [-Wunused-composition]
   13 | composition Other { tempo 100; }
      |             ^~~~~
help: insert it, `insert Other;`, or remove it
)";

TEST(CheckEndToEndTest, WarningsFireOnTheirCasesAndEachCanBeTurnedOff) {
    TempDirectory directory;
    WriteBytes(directory / "song.txt", WarningSource);
    const RunResult tonarc = Tonarc(directory, {"song.txt"});
    // The source is valid: tonarc compiles it without a word, so whatever tonarc-check prints
    // below is a warning about working code.
    EXPECT_EQ(tonarc.Status, 0);
    EXPECT_EQ(tonarc.Out + tonarc.Err, "");
    // A successful compilation writes song.mid. It is removed here so that the listing at the end
    // shows whether tonarc-check wrote a file itself.
    fs::remove(directory / "song.mid");

    const RunResult all = Check(directory, {"song.txt"});
    EXPECT_EQ(all.Status, 0);
    EXPECT_EQ(all.Out, "");
    // The warnings come in the order of their lines, 3, 7, 9 and 13, and do not change the status.
    EXPECT_EQ(all.Err, RunOnWarning + NoteWarning + PhraseWarning + CompositionWarning);

    // Each option must silence its own warning and leave the text and order of the other three as
    // they were.
    const struct {
        const char* Option;
        std::string Left;
    } Cases[] = {
        {"-Wno-run-on-statement", NoteWarning + PhraseWarning + CompositionWarning},
        {"-Wno-note-named-like-phrase", RunOnWarning + PhraseWarning + CompositionWarning},
        {"-Wno-unused-phrase", RunOnWarning + NoteWarning + CompositionWarning},
        {"-Wno-unused-composition", RunOnWarning + NoteWarning + PhraseWarning},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Option);
        const RunResult result = Check(directory, {c.Option, "song.txt"});
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Err, c.Left);
    }
    // Turned on again after being turned off, the warning is back.
    EXPECT_EQ(Check(directory, {"-Wno-unused-phrase", "-Wunused-phrase", "song.txt"}).Err, all.Err);

    // Three warnings are turned off so that one is left to become an error. The change shows in
    // three places: the status is 1, the severity reads "error", and the name in brackets begins
    // with -Werror=.
    const RunResult strict =
        Check(directory, {"--werror", "-Wno-run-on-statement", "-Wno-note-named-like-phrase",
                          "-Wno-unused-composition", "song.txt"});
    EXPECT_EQ(strict.Status, 1);
    EXPECT_EQ(
        strict.Err,
        R"(song.txt:9:8: error: phrase 'Spare' is not played by any composition [102] [-Werror=unused-phrase]
    9 | phrase Spare { C; }
      |        ^~~~~
help: name it in a track block, `0 { Spare; }`, or remove it
)");
    // Neither the runs with warnings nor the strict run may leave an output file.
    EXPECT_EQ(Listing(directory.GetPath()), std::vector<std::string>{"song.txt"});
}

TEST(CheckEndToEndTest, WarningsAreSilentOnTheExamplesAndFixtures) {
    std::vector<std::string> sources;
    for (const char* folder : {TONARC_EXAMPLES, TONARC_TEST_DATA "/parser",
                               TONARC_TEST_DATA "/end_to_end", TONARC_TEST_DATA "/driver"}) {
        // The iterator does not enter subfolders, so a source placed deeper is not part of this
        // test.
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".txt") {
                sources.push_back(entry.path().string());
            }
        }
    }
    // Without this check a wrong or empty folder would let the test pass with next to nothing
    // examined.
    ASSERT_GE(sources.size(), 10u);
    TempDirectory directory;
    // All sources go into one run. Its status is not compared, because a fixture may contain
    // errors on purpose; what counts is that no warning appears.
    const RunResult result = Check(directory, sources);
    EXPECT_EQ(result.Err.find("warning:"), std::string::npos) << result.Err;
    // These examples are held to more than the rest: no diagnostic of any kind and status 0.
    for (const char* example : {"first-song.txt", "evening-canon.txt", "back-porch-groove.txt"}) {
        const RunResult one = Check(directory, {std::string(TONARC_EXAMPLES) + "/" + example});
        EXPECT_EQ(one.Status, 0) << example;
        EXPECT_EQ(one.Out + one.Err, "") << example;
    }
}

TEST(CheckEndToEndTest, SeveralErrorsAreListedInTheirOrderWithTheirNotes) {
    TempDirectory directory;
    WriteBytes(directory / "song.txt", R"(composition Main {
    tempo 2;
    volume 0, 200;
    Panpot 0, 64;
    insert A;
}
composition A {
    insert B;
}
composition B {
    insert A;
}
)");
    const RunResult tonarc = Tonarc(directory, {"song.txt"});
    EXPECT_EQ(tonarc.Status, 1);
    EXPECT_EQ(tonarc.Err, R"(song.txt(2): error: invalid tempo value '2'
song.txt(3): error: invalid volume value '200'
song.txt(4): error: invalid command 'Panpot'
song.txt(11): error: composition 'A': circular dependency detected
song.txt(8): note: composition 'B' was inserted from here
song.txt(5): note: composition 'A' was inserted from here
song.txt: note: compilation started from composition 'Main'
)");
    const RunResult check = Check(directory, {"song.txt"});
    EXPECT_EQ(check.Status, 1);
    // The same order is expected here, with places added. The marker is as long as the text it
    // points at, so "200" gets three characters from column 15. The last note has no position and
    // is therefore printed without a source line.
    EXPECT_EQ(check.Err, R"(song.txt:2:11: error: invalid tempo value '2' [65]
    2 |     tempo 2;
      |           ^
song.txt:3:15: error: invalid volume value '200' [66]
    3 |     volume 0, 200;
      |               ^~~
song.txt:4:5: error: invalid command 'Panpot' [57]
    4 |     Panpot 0, 64;
      |     ^~~~~~
help: did you mean `panpot`?
song.txt:11:12: error: composition 'A': circular dependency detected [58]
   11 |     insert A;
      |            ^
song.txt:8:12: note: composition 'B' was inserted from here [59]
    8 |     insert B;
      |            ^
song.txt:5:12: note: composition 'A' was inserted from here [59]
    5 |     insert A;
      |            ^
song.txt: note: compilation started from composition 'Main' [60]
)");
}

TEST(CheckEndToEndTest, ExitStatuses) {
    TempDirectory directory;
    WriteBytes(directory / "good.txt",
               "phrase P { C; }\ncomposition Main { tracks { 0 { P; } } }\n");
    WriteBytes(directory / "warn.txt", WarningSource);
    WriteBytes(directory / "bad.txt", "phrase P { C D }\n");
    // Status 0 means that no error was found, 1 that a source has an error, and 2 that the command
    // line is wrong or a file cannot be read. Warnings count as errors only with --werror or
    // -Werror. Status 2 wins over 1: bad.txt together with missing.txt gives 2. In text form,
    // messages about the command line and unreadable files go to standard output.
    const struct {
        std::vector<std::string> Arguments;
        int Status;
        std::string Out;
    } Cases[] = {
        {{"good.txt"}, 0, ""},
        {{"warn.txt"}, 0, ""},
        {{"--werror", "warn.txt"}, 1, ""},
        {{"-Werror", "warn.txt"}, 1, ""},
        {{"good.txt", "bad.txt", "warn.txt"}, 1, ""},
        {{"--entry", "Tune", "good.txt"}, 1, ""},
        {{"missing.txt", "good.txt"}, 2, "Unable to open file 'missing.txt'\n"},
        {{"bad.txt", "missing.txt"}, 2, "Unable to open file 'missing.txt'\n"},
        {{"--bogus", "good.txt"}, 2, "Unknown option: --bogus\n"},
        {{"-Wno-such-warning", "good.txt"}, 2, "Unknown option: -Wno-such-warning\n"},
        {{"--format=xml", "good.txt"}, 2, "Invalid command line\n"},
        {{"--color=sometimes", "good.txt"}, 2, "Invalid command line\n"},
        {{"good.txt", "--entry"}, 2, "Invalid command line\n"},
    };
    for (const auto& c : Cases) {
        // The label takes the first and last argument, so a case needs at least one. The empty
        // command line is tested separately below.
        SCOPED_TRACE(c.Arguments[0] + " " + c.Arguments.back());
        const RunResult result = Check(directory, c.Arguments);
        EXPECT_EQ(result.Status, c.Status);
        EXPECT_EQ(result.Out, c.Out);
    }
    // Without arguments the program prints its usage, and this counts as success.
    const RunResult usage = Check(directory, {});
    EXPECT_EQ(usage.Status, 0);
    EXPECT_EQ(usage.Out.rfind("Usage: tonarc-check [<options>...] <input_file>...\n", 0), 0u);
    // Several runs above succeeded, yet no output file may have appeared beside the three sources.
    EXPECT_EQ(Listing(directory.GetPath()),
              (std::vector<std::string>{"bad.txt", "good.txt", "warn.txt"}));
}

TEST(CheckEndToEndTest, JSONLinesFollowTheSchema) {
    TempDirectory directory;
    std::vector<std::string> names;
    // Each mistake gets a file of its own, so all of them can be checked in a single run and told
    // apart by name.
    for (std::size_t i = 0; i < std::size(Mistakes); ++i) {
        names.push_back("mistake" + std::to_string(i) + ".txt");
        WriteBytes(directory / names.back(), Mistakes[i].Source);
    }
    WriteBytes(directory / "warn.txt", WarningSource);
    WriteBytes(directory / "circle.txt", "composition Main { insert Main; }\n");
    names.insert(names.end(), {"warn.txt", "circle.txt"});
    // --werror makes the remaining warnings of warn.txt errors. Turning off unused-phrase leaves
    // three of its four.
    std::vector<std::string> arguments{"--format=json", "--werror", "-Wno-unused-phrase"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const RunResult result = Check(directory, arguments);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "");
    const std::size_t lines =
        static_cast<std::size_t>(std::count(result.Out.begin(), result.Out.end(), '\n'));
    // One line for each mistake, three for warn.txt and one for circle.txt. The note about
    // circle.txt adds no line, because it is nested in the "related" list of its error.
    EXPECT_EQ(lines, std::size(Mistakes) + 3 + 1);
    // The end of a range is exclusive: the second "Main" fills columns 27 to 30, so the range runs
    // from 27 to 31. A note without a position has a null range and zeros under "reported". The
    // newline after the closing brace shows that the object fills the rest of its line.
    EXPECT_NE(
        result.Out.find(
            R"({"version":1,"file":"circle.txt","range":{"start":{"line":1,"column":27},"end":{"line":1,"column":31}},"severity":"error","code":58,"warning":null,"message":"composition 'Main': circular dependency detected","help":[],"related":[{"file":"circle.txt","range":null,"severity":"note","code":60,"message":"compilation started from composition 'Main'","reported":{"line":0,"byteColumn":0}}],"reported":{"line":1,"byteColumn":19}})"
            "\n"),
        std::string::npos)
        << result.Out;
    // A warning raised to an error changes its severity but keeps its code and its name, so a
    // reader of the JSON can still recognise it.
    EXPECT_NE(
        result.Out.find(R"("severity":"error","code":101,"warning":"note-named-like-phrase")"),
        std::string::npos);

    WriteBytes(directory / "diagnostics.jsonl", result.Out);
    // The schema check needs Python 3 at exactly this path. Where it is absent, the test fails
    // instead of being skipped.
    const RunResult valid = RunProgram(
        directory.GetPath(), "/usr/bin/python3",
        {TONARC_VALIDATE_JSON_SCRIPT, TONARC_CHECK_SCHEMA, directory / "diagnostics.jsonl"});
    EXPECT_EQ(valid.Status, 0) << valid.Out << valid.Err;
    // The script's count must match the newlines counted above, so no line was passed over or
    // split.
    EXPECT_EQ(valid.Out, std::to_string(lines) + " objects\n");

    // Standard output stays JSON when a file cannot be read.
    const RunResult missing = Check(directory, {"--format=json", "missing.txt"});
    // The message moves to standard error here, while in text form the same message is expected on
    // standard output.
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "Unable to open file 'missing.txt'\n");
}

TEST(CheckEndToEndTest, ColourOnlyWhenAskedOrOnATerminal) {
    TempDirectory directory;
    WriteBytes(directory / "song.txt", "phrase P {\n    C D E }\n");
    // The output is captured, so standard error is not a terminal here. The default, auto and
    // never must therefore all give the same text.
    const std::string plain = Check(directory, {"song.txt"}).Err;
    EXPECT_EQ(Check(directory, {"--color=auto", "song.txt"}).Err, plain);
    EXPECT_EQ(Check(directory, {"--color=never", "song.txt"}).Err, plain);
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
    // The colour codes surround the place, the severity, the caret and the word "help:", each
    // closed by a reset. The message and the source line stay uncoloured, and without the codes
    // the text is the same as the plain one.
    EXPECT_EQ(Check(directory, {"--color=always", "song.txt"}).Err,
              "\x1b[1msong.txt:2:10:\x1b[0m \x1b[1;31merror:\x1b[0m unexpected token '}', did "
              "you forget ';'? [24]\n"
              "    2 |     C D E }\n"
              "      |          \x1b[1;32m^\x1b[0m\n"
              "\x1b[1;36mhelp:\x1b[0m add `;` here\n");
}

} // namespace
} // namespace TONARC::EndToEnd
