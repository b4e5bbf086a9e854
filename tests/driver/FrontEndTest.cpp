/*
 * Tests the command line front end with the compiler replaced by a fake, so that argument
 * handling, file access and exit statuses are seen on their own. RunWith passes arguments to
 * RunFrontEnd, collects its output in a string and returns that with the status, while the fake
 * keeps what it was given. The expected statuses are 0 for success, usage and version, 1 for a
 * failed compilation, and 2 for a bad command line or a failure around the compiler.
 */
#include "driver/FrontEnd.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>
#include <new>
#include <sstream>

namespace TONARC::Driver {
namespace {

using Testing::ReadBytes;
using Testing::TempDirectory;
using Testing::WriteBytes;

TEST(FrontEndTest, DefaultOutputNameIsTheFileNameWithMidInTheCurrentDirectory) {
    // Both kinds of slash end a directory, and just the last extension is replaced: "song.old.txt"
    // gives "song.old.mid". A dot in a directory name does not count, and ".hidden" is all
    // extension, which leaves ".mid". For "song.mid" the default is the input's own name.
    const std::pair<const char*, const char*> cases[] = {
        {"song.txt", "song.mid"},
        {"dir\\sub\\song.old.txt", "song.old.mid"},
        {"C:/music/tune", "tune.mid"},
        {".hidden", ".mid"},
        {"src/song.txt", "song.mid"},
        {"/tmp/a.b/song", "song.mid"},
        {"song.mid", "song.mid"},
        {"dir/", ".mid"},
        {"", ".mid"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(GetDefaultOutputName(input), expected);
    }
}

// Records what the front end hands to the pipeline and answers with fixed bytes.
struct FakePipeline {
    bool Called = false;
    std::string InputName, SourceText, EntryPoint;
    // What the fake returns; a test sets it to std::nullopt to play a failed compilation.
    std::optional<std::vector<std::uint8_t>> Result = std::vector<std::uint8_t>{'M', 'T'};

    CompileFunction Function() {
        // The returned function keeps a pointer to this object, so the FakePipeline must stay
        // alive and in place for as long as the function is used.
        return [this](const std::string& inputName, const std::string& sourceText,
                      const std::string& entryPoint, Message::MessageCallback callback) {
            Called = true;
            InputName = inputName;
            SourceText = sourceText;
            EntryPoint = entryPoint;
            // The front end must always pass a usable callback, or messages of the compiler would
            // have nowhere to go.
            EXPECT_TRUE(static_cast<bool>(callback));
            return Result;
        };
    }
};

struct RunResult {
    int Status;
    std::string Out;
};

RunResult RunWith(const std::vector<std::string>& arguments, FakePipeline& pipeline) {
    std::ostringstream out;
    const int status = RunFrontEnd(arguments, out, pipeline.Function());
    return {status, out.str()};
}

const std::string UsageStart = "Usage: tonarc [<options>...] <input_file> [<output_file>]\n\n"
                               "Options:\n";

struct CommandLineCase {
    std::vector<std::string> Arguments;
    int Status;
    // Which of the two applies is decided in the loop below by comparing with UsageStart and
    // version.
    std::string Out; // the whole output, or its start for the usage and version texts
    bool Compiles;
};

TEST(FrontEndTest, CommandLineStyleAndDecisionOrder) {
    TempDirectory directory;
    const std::string input = directory / "song.txt";
    const std::string out = directory / "o.mid";
    WriteBytes(input, "phrase P { C; }");
    const std::string version = "TONARC v0.3.1010.0\n";
    // Options take one dash or two and any letter case, but no abbreviations: "--ver" is unknown.
    // An unknown option wins over --version and --help, and both of these win over an input file.
    // Without an input the usage text is shown with status 0, even when --out is given. Giving a
    // value twice, by option or by position, is an invalid command line.
    const CommandLineCase cases[] = {
        {{}, 0, UsageStart, false},
        {{"--help", input}, 0, UsageStart, false},
        {{"--HELP"}, 0, UsageStart, false},
        {{"-help"}, 0, UsageStart, false},
        {{"--out", out}, 0, UsageStart, false},
        {{"--version", input}, 0, version, false},
        {{"-Version", "--help", "--bogus"}, 2, "Unknown option: --bogus\n", false},
        {{input, "--VERSION"}, 0, version, false},
        {{"--ver"}, 2, "Unknown option: --ver\n", false},
        {{"-x", input}, 2, "Unknown option: -x\n", false},
        {{"--bogus", input}, 2, "Unknown option: --bogus\n", false},
        {{input, out, "third"}, 2, "Invalid command line\n", false},
        {{input, out, "--out", out}, 2, "Invalid command line\n", false},
        {{"--entry"}, 2, "Invalid command line\n", false},
        {{"--entry", "A", "--entry", "B", input}, 2, "Invalid command line\n", false},
        {{"--help=yes"}, 2, "Invalid command line\n", false},
        {{input, "--out=" + out}, 0, "", true},
        {{input, "-out", out}, 0, "", true},
        {{"--input", input, "--out", out}, 0, "", true},
        // The first plain argument is the input even after --input.
        {{"--input", input, out}, 2, "Invalid command line\n", false},
        {{"--Input=" + input, "--OUT", out}, 0, "", true},
    };
    for (const auto& c : cases) {
        // Brackets show in a failure where each argument begins and ends.
        std::string joined;
        for (const auto& a : c.Arguments) {
            joined += "[" + a + "]";
        }
        SCOPED_TRACE(joined);
        FakePipeline pipeline;
        const RunResult result = RunWith(c.Arguments, pipeline);
        EXPECT_EQ(result.Status, c.Status);
        if (c.Out == UsageStart || c.Out == version) {
            // rfind with position 0 can match at the very start only, so this asks whether the
            // output begins with the expected text.
            EXPECT_EQ(result.Out.rfind(c.Out, 0), 0u) << result.Out;
        } else {
            EXPECT_EQ(result.Out, c.Out);
        }
        EXPECT_EQ(pipeline.Called, c.Compiles);
    }
}

TEST(FrontEndTest, VersionIsExactlyTwoLines) {
    FakePipeline pipeline;
    const RunResult result = RunWith({"--version"}, pipeline);
    ASSERT_EQ(result.Out.rfind("TONARC v0.3.1010.0\n", 0), 0u);
    // Two line feeds, the second of them at the very end, mean two complete lines and nothing
    // after them.
    EXPECT_EQ(std::count(result.Out.begin(), result.Out.end(), '\n'), 2);
    EXPECT_EQ(result.Out.back(), '\n');
}

TEST(FrontEndTest, UsageListsTheVisibleOptionsOnly) {
    FakePipeline pipeline;
    const std::string text = RunWith({}, pipeline).Out;
    for (const char* line :
         {"--help", "print this help message", "--version", "print version info", "--entry arg",
          "specify entry point", "--out arg", "name output file"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("input"), text.find("input_file"));
    // The order of the options is part of the expected text: help before version, entry before
    // out.
    EXPECT_LT(text.find("--help"), text.find("--version"));
    EXPECT_LT(text.find("--entry"), text.find("--out"));
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST(FrontEndTest, CompilesWithTheSourceTextAndEntryAndWritesTheBytes) {
    TempDirectory directory;
    const std::string input = directory / "song.txt";
    // The three bytes of the UTF-8 mark must be gone from the text the pipeline receives.
    WriteBytes(input, "\xEF\xBB\xBFphrase P { C; }");
    FakePipeline pipeline;
    const RunResult result = RunWith({input, directory / "x.mid", "--entry", "Song"}, pipeline);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(pipeline.InputName, input);
    EXPECT_EQ(pipeline.SourceText, "phrase P { C; }");
    EXPECT_EQ(pipeline.EntryPoint, "Song");
    EXPECT_EQ(ReadBytes(directory / "x.mid"), "MT");

    // Without --entry the entry point falls back to Main. This run also names the output by option
    // instead of by position.
    FakePipeline defaults;
    RunWith({input, "--out", directory / "y.mid"}, defaults);
    EXPECT_EQ(defaults.EntryPoint, "Main");
}

TEST(FrontEndTest, FailedCompilationWritesNothingAndReturnsOne) {
    TempDirectory directory;
    const std::string input = directory / "song.txt";
    const std::string output = directory / "song.mid";
    WriteBytes(input, "bad");
    // An output from an earlier run must survive a failed compilation, so the file may not be
    // opened for writing, which would empty it, before the bytes are there.
    WriteBytes(output, "old");
    FakePipeline pipeline;
    pipeline.Result = std::nullopt;
    const RunResult result = RunWith({input, output}, pipeline);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(ReadBytes(output), "old");
}

TEST(FrontEndTest, FileFailuresEndWithStatusTwo) {
    TempDirectory directory;
    const std::string input = directory / "song.txt";
    WriteBytes(input, "x");
    FakePipeline missing;
    EXPECT_EQ(RunWith({directory / "none.txt"}, missing).Out,
              "Unable to open file '" + directory / "none.txt" + "'\n");
    // The input is read before the pipeline is called, so a missing file never reaches it.
    EXPECT_FALSE(missing.Called);

    FakePipeline badOutput;
    const RunResult result = RunWith({input, directory / "no/dir/out.mid"}, badOutput);
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "Unable to open file '" + directory / "no/dir/out.mid" + "'\n");

    FakePipeline throwing;
    // The return type has to be written out: a lambda that does nothing but throw would be deduced
    // to return void, which does not fit CompileFunction.
    const CompileFunction fails =
        [](const std::string&, const std::string&, const std::string&,
           Message::MessageCallback) -> std::optional<std::vector<std::uint8_t>> {
        throw std::runtime_error("boom");
    };
    std::ostringstream out;
    EXPECT_EQ(RunFrontEnd({input, directory / "o.mid"}, out, fails), 2);
    EXPECT_EQ(out.str(), "Unknown error: 'boom'\n");

    // Running out of memory is a failure of the environment too, not an unknown error.
    const CompileFunction exhausts =
        [](const std::string&, const std::string&, const std::string&,
           Message::MessageCallback) -> std::optional<std::vector<std::uint8_t>> {
        throw std::bad_alloc();
    };
    std::ostringstream exhausted;
    EXPECT_EQ(RunFrontEnd({input, directory / "o.mid"}, exhausted, exhausts), 2);
    EXPECT_EQ(exhausted.str(), "Out of memory\n");
    // Both throwing runs name this output, so one check shows that neither created it.
    EXPECT_FALSE(std::filesystem::exists(directory / "o.mid"));
}

TEST(FrontEndTest, OutputThatIsTheInputIsNotWritten) {
    TempDirectory directory;
    const std::string input = directory / "song.mid";
    WriteBytes(input, "source");
    const std::string link = directory / "link.mid";
    // A hard link is a second name for the same file, so comparing path texts would not notice
    // that writing to it overwrites the source.
    std::filesystem::create_hard_link(input, link);
    // The same path, another name for the file, and another spelling of the path. The message
    // repeats the output as it was typed, and the source must be unchanged after each run.
    for (const std::string& output : {input, link, directory / "./song.mid"}) {
        SCOPED_TRACE(output);
        FakePipeline pipeline;
        const RunResult result = RunWith({input, "--out", output}, pipeline);
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Out, "Output file '" + output + "' is the input file\n");
        EXPECT_EQ(ReadBytes(input), "source");
    }
}

} // namespace
} // namespace TONARC::Driver
