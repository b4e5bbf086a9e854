#include "../driver/TempDirectory.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace TONARC::EndToEnd {
namespace {

namespace fs = std::filesystem;
using Driver::Testing::ReadBytes;
using Driver::Testing::TempDirectory;
using Driver::Testing::WriteBytes;

const std::string Executable = TONARC_EXECUTABLE;
const std::string DataDirectory = TONARC_END_TO_END_DATA;

struct RunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs a program in the directory with standard output and error each sent to a file.
RunResult RunIn(const fs::path& directory, const std::string& program,
                const std::vector<std::string>& arguments) {
    const fs::path outPath = directory / ".stdout";
    const fs::path errPath = directory / ".stderr";
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (auto& a : argv) {
        pointers.push_back(a.data());
    }
    pointers.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::chdir(directory.c_str()) != 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0) {
            ::_exit(127);
        }
        ::execv(program.c_str(), pointers.data());
        ::_exit(127);
    }
    RunResult result;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.Status = WEXITSTATUS(status);
    }
    result.Out = ReadBytes(outPath.string());
    result.Err = ReadBytes(errPath.string());
    fs::remove(outPath);
    fs::remove(errPath);
    return result;
}

RunResult Tonarc(const TempDirectory& directory, const std::vector<std::string>& arguments) {
    return RunIn(directory.GetPath(), Executable, arguments);
}

// What mido reads back from a MIDI file: a summary line for the file and one per track.
std::string ReadBack(const std::string& midiPath) {
    TempDirectory scratch;
    const RunResult result = RunIn(scratch.GetPath(), "/usr/bin/python3",
                                   {TONARC_READ_MIDI_SCRIPT, fs::absolute(midiPath).string()});
    EXPECT_EQ(result.Status, 0) << result.Err;
    return result.Out;
}

// Bytes written as hex pairs; "#" starts a comment that runs to the end of the line.
std::string ReadHexFixture(const std::string& name) {
    std::istringstream lines(ReadBytes(DataDirectory + "/" + name));
    std::string bytes;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        while (words >> word) {
            bytes.push_back(static_cast<char>(std::stoi(word, nullptr, 16)));
        }
    }
    return bytes;
}

void CopyFixture(const std::string& name, const std::string& destination) {
    fs::copy_file(DataDirectory + "/" + name, destination, fs::copy_options::overwrite_existing);
}

const std::string UsageStart = "Usage: tonarc [<options>...] <input_file> [<output_file>]\n\n"
                               "Options:\n";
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
    ASSERT_EQ(expected.size(), 60u);
    EXPECT_EQ(ReadBytes(directory / "song.mid"), expected);
    EXPECT_EQ(ReadBack(directory / "song.mid"), TypicalReadBack);
}

TEST(EndToEndTest, UTF16SourceCompilesLikeUTF8) {
    TempDirectory directory;
    CopyFixture("song-utf16.txt", directory / "wide.txt");
    const RunResult result = Tonarc(directory, {"wide.txt", "--out", "wide.mid"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out + result.Err, "");
    EXPECT_EQ(ReadBytes(directory / "wide.mid"), ReadHexFixture("song.hex"));
}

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
        std::string joined;
        for (const auto& a : c.Arguments) {
            joined += "[" + a + "]";
        }
        SCOPED_TRACE(joined);
        const RunResult result = Tonarc(directory, c.Arguments);
        EXPECT_EQ(result.Status, c.Status);
        if (c.Out == UsageStart) {
            EXPECT_EQ(result.Out.rfind(UsageStart, 0), 0u) << result.Out;
        } else {
            EXPECT_EQ(result.Out, c.Out);
        }
        EXPECT_EQ(result.Err, "");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(directory.GetPath())) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"song.txt"});
    }
}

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

TEST(EndToEndTest, InternalFailureIsReportedAsMessageZero) {
    TempDirectory directory;
    // The note comes more than 2^28 ticks after the track's start: no delta time holds that.
    WriteBytes(directory / "far.txt", "phrase L { 100 * (100 * R/(1 1 1 1 1 1 1 1)); }\n"
                                      "phrase P { C; }\n"
                                      "composition Main { tracks { 0 { L; P; } } }\n");
    const RunResult result = Tonarc(directory, {"far.txt"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "far.txt: fatal error: An internal compiler error has occurred during "
                          "the compilation process. Please submit a bug report with full source "
                          "code if appropriate.\n");
    EXPECT_FALSE(fs::exists(directory / "far.mid"));
}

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
    EXPECT_EQ(ReadBack(directory / "song.mid"), "type=1 ticks=960 tracks=2\n"
                                                "track 0: channels=- on=0 off=0 tempo=- end=50\n"
                                                "track 1: channels=1 on=1 off=1 tempo=- end=914\n");
}

TEST(EndToEndTest, OutputThatIsTheInputIsRefused) {
    TempDirectory directory;
    CopyFixture("song.txt", directory / "song.mid");
    const std::string source = ReadBytes(directory / "song.mid");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"song.mid"}, {"song.mid", "--out", "./song.mid"}}) {
        const RunResult result = Tonarc(directory, arguments);
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Out, "Output file '" + arguments.back() + "' is the input file\n");
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(ReadBytes(directory / "song.mid"), source);
    }
}

TEST(EndToEndTest, EveryExampleSongCompilesAndReadsBack) {
    const fs::path examples = TONARC_EXAMPLES;
    if (!fs::is_directory(examples)) {
        GTEST_SKIP() << "no examples yet";
    }
    int compiled = 0;
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        TempDirectory directory;
        const RunResult result = Tonarc(directory, {entry.path().string()});
        ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
        EXPECT_EQ(result.Out + result.Err, "");
        const fs::path midi = directory.GetPath() / (entry.path().stem().string() + ".mid");
        const std::string summary = ReadBack(midi.string());
        std::istringstream lines(summary);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line.rfind("type=1 ticks=960 tracks=", 0), 0u) << summary;
        int notes = 0;
        for (int track = 0; std::getline(lines, line); ++track) {
            // Every channel event sits on the channel of its track.
            const std::string channels = line.substr(line.find("channels=") + 9);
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

} // namespace
} // namespace TONARC::EndToEnd
