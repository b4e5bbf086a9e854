/*
 * Runs the real executable in a fresh temporary directory and checks its exit status, its two
 * output streams and the files it leaves behind. Each test puts its input into the directory and
 * calls Tonarc, which builds the command line, starts the process there, waits for it and returns
 * what it wrote. Compiled songs are compared byte for byte with stored MIDI data. The expected
 * texts show the conventions the tests hold the program to: lines on standard output end in a
 * carriage return and a line feed, lines in the standard error file in a line feed alone.
 */
#include "../../driver/TempDirectory.h"
#include "../Fixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

// tonarc.exe as a Windows user meets it: started with a command line, standard output and
// standard error redirected to files.
namespace TONARC::EndToEnd {
namespace {

namespace fs = std::filesystem;
using Driver::Testing::Listing;
using Driver::Testing::ReadBytes;
using Driver::Testing::TempDirectory;
using Driver::Testing::WriteBytes;

// Made absolute at start, while the current directory is still the build's.
const fs::path Executable = fs::absolute(TONARC_EXECUTABLE);
const fs::path Examples = fs::absolute(TONARC_EXAMPLES);
const fs::path LinuxOutputs = fs::absolute(TONARC_LINUX_OUTPUTS);

// Status keeps 0xFFFFFFFF when the process could not be started, a value none of the tests
// expects.
struct RunResult {
    DWORD Status = 0xFFFFFFFF;
    std::string Out;
    std::string Err;
};

// The child can only use a handle marked inheritable, hence the security attributes;
// CreateProcessW must also be told to pass such handles on, which its TRUE argument does.
HANDLE InheritableFile(const fs::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The command line as the arguments (UTF-8) are typed: each in double quotes.
std::wstring CommandLine(const std::vector<std::string>& arguments) {
    // The executable comes first, as the program's own name. Quotes keep "my song.txt" one
    // argument. Nothing is escaped, so an argument must not contain a double quote or end in a
    // backslash.
    std::wstring line = L"\"" + Executable.wstring() + L"\"";
    for (const auto& argument : arguments) {
        line += L" \"" + fs::u8path(argument).wstring() + L"\"";
    }
    return line;
}

RunResult Tonarc(const TempDirectory& directory, const std::vector<std::string>& arguments) {
    const fs::path outPath = directory.GetPath() / ".stdout";
    const fs::path errPath = directory.GetPath() / ".stderr";
    RunResult result;
    {
        const HANDLE out = InheritableFile(outPath);
        const HANDLE err = InheritableFile(errPath);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = INVALID_HANDLE_VALUE;
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        // A named, writable string, since CreateProcessW may change the command line buffer it is
        // given.
        std::wstring line = CommandLine(arguments);
        const std::wstring current = directory.GetPath().wstring();
        if (::CreateProcessW(Executable.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             current.c_str(), &startup, &process) != 0) {
            // An EXPECT rather than an ASSERT, so that after a wait of more than 60 seconds the
            // test fails but the handles are still closed.
            EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
            ::GetExitCodeProcess(process.hProcess, &result.Status);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        } else {
            ADD_FAILURE() << "CreateProcessW failed: " << ::GetLastError();
        }
        ::CloseHandle(out);
        ::CloseHandle(err);
    }
    // Read only after this side's handles are closed. Both files are then removed because they lie
    // in the directory under test, where Listing would otherwise report them beside the program's
    // own files.
    result.Out = ReadBytes(outPath);
    result.Err = ReadBytes(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return result;
}

const std::string Usage = "Usage: tonarc [<options>...] <input_file> [<output_file>]\r\n\r\n"
                          "Options:\r\n"
                          "  --help                print this help message\r\n"
                          "  --version             print version info\r\n"
                          "  --entry arg           specify entry point\r\n"
                          "  --out arg             name output file\r\n"
                          "\r\n";
const std::string Version =
    "TONARC v0.3.1010.0\r\nCompiles music macro language sources to Standard MIDI Files.\r\n";
// UTF-8 with a two-byte and a three-byte character, so one name tests the way through the command
// line, the file system and the messages.
const std::string Name = "Lied-f\xC3\xBCr-\xE6\x9B\xB2";

TEST(WinEndToEndTest, EveryExampleSongGivesTheBytesOfTheLinuxBuild) {
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(Examples)) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        TempDirectory directory;
        // The song is named by its absolute path but the process runs in the temporary directory,
        // and the output is looked for there, under the song's stem with .mid.
        const RunResult result = Tonarc(directory, {entry.path().string()});
        EXPECT_EQ(result.Status, 0u);
        EXPECT_EQ(result.Out + result.Err, "");
        const fs::path midi = fs::path(entry.path().stem()).concat(".mid");
        const std::string expected = ReadBytes(LinuxOutputs / midi);
        // Stops the test here, since an empty expectation would equal an empty output.
        ASSERT_FALSE(expected.empty()) << "no Linux output " << (LinuxOutputs / midi).string();
        EXPECT_TRUE(ReadBytes(directory.GetPath() / midi) == expected);
        ++compared;
    }
    // Without this the test would pass on a directory that holds no .txt file.
    EXPECT_GT(compared, 0);
}

struct CommandLineCase {
    std::vector<std::string> Arguments;
    DWORD Status;
    std::string Out;
};

// Help and version answer with status 0 even when a file is named beside them, and the missing one
// draws no complaint. Refusals give status 2 with the message on standard output, not standard
// error.
TEST(WinEndToEndTest, CommandLineAnswersWithoutCompiling) {
    TempDirectory directory;
    CopyFixture("song.txt", directory.GetPath() / "song.txt");
    const CommandLineCase cases[] = {
        {{}, 0, Usage},
        {{"--Help"}, 0, Usage},
        {{"-help", "song.txt"}, 0, Usage},
        {{"--version", "missing.txt"}, 0, Version},
        {{"song.txt", "a.mid", "b.mid"}, 2, "Invalid command line\r\n"},
        {{"song.txt", "a.mid", "--out", "b.mid"}, 2, "Invalid command line\r\n"},
        {{"--bogus", "song.txt"}, 2, "Unknown option: --bogus\r\n"},
        // A slash starts a short option here, and there are none.
        {{"/x", "song.txt"}, 2, "Unknown option: /x\r\n"},
        {{"missing.txt"}, 2, "Unable to open file 'missing.txt'\r\n"},
        {{Name + ".txt"}, 2, "Unable to open file '" + Name + ".txt'\r\n"},
        {{"my song.txt"}, 2, "Unable to open file 'my song.txt'\r\n"},
        {{"song.txt", "no\\such\\dir\\x.mid"}, 2, "Unable to open file 'no\\such\\dir\\x.mid'\r\n"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.Arguments) {
            joined += "[" + a + "]";
        }
        SCOPED_TRACE(joined);
        const RunResult result = Tonarc(directory, c.Arguments);
        EXPECT_EQ(result.Status, c.Status);
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, "");
        // song.txt must still be alone, so neither an answer nor a refusal may leave an output
        // file, not even when the input itself could be opened.
        EXPECT_EQ(Listing(directory.GetPath()), std::vector<std::string>{"song.txt"});
    }
}

// The UTF-16 song must compile to the same song.hex that the other tests expect from song.txt, so
// the encoding of the source leaves no trace in the output.
TEST(WinEndToEndTest, UTF16SourceAndNonASCIINamesCompile) {
    TempDirectory directory;
    CopyFixture("song-utf16.txt", directory.GetPath() / fs::u8path(Name + ".txt"));
    const RunResult result = Tonarc(directory, {Name + ".txt"});
    EXPECT_EQ(result.Status, 0u);
    EXPECT_EQ(result.Out + result.Err, "");
    EXPECT_TRUE(ReadBytes(directory.GetPath() / fs::u8path(Name + ".mid")) ==
                ReadHexFixture("song.hex"));
}

// An error in the song itself gives status 1 and goes to standard error, unlike the command line
// errors with status 2. The unknown phrase stands on the second line of the source, hence the (2)
// after the file name.
TEST(WinEndToEndTest, StandardErrorInAFileHoldsTheUTF8Lines) {
    TempDirectory directory;
    WriteBytes(directory.GetPath() / fs::u8path(Name + ".txt"),
               "phrase P { C; }\ncomposition Main { tracks { 0 { \xC3\x9C; } } }\n");
    const RunResult result = Tonarc(directory, {Name + ".txt"});
    EXPECT_EQ(result.Status, 1u);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, Name + ".txt(2): error: cannot find a phrase named '\xC3\x9C'\n");
}

TEST(WinEndToEndTest, RelativePathsLongerThan260Characters) {
    TempDirectory directory;
    const std::string part(50, 'p');
    // Five parts of 50 characters and four separators make 254; the slash and the 29 characters of
    // the file name bring the input to 284. Both kinds of slash are mixed on purpose to have each
    // accepted inside one path.
    const std::string relative = part + "\\" + part + "/" + part + "\\" + part + "/" + part;
    fs::create_directories(directory.GetPath() / relative);
    const std::string input = relative + "/a-song-whose-path-is-long.txt";
    const std::string output = relative + "\\a-song-whose-path-is-long.mid";
    ASSERT_GT(input.size(), 260u);
    CopyFixture("song.txt", directory.GetPath() / input);
    const RunResult result = Tonarc(directory, {input, output});
    EXPECT_EQ(result.Status, 0u);
    EXPECT_EQ(result.Out + result.Err, "");
    EXPECT_TRUE(ReadBytes(directory.GetPath() / output) == ReadHexFixture("song.hex"));
}

TEST(WinEndToEndTest, RerunReplacesTheOutputAndTheInputIsNeverOverwritten) {
    TempDirectory directory;
    CopyFixture("song.txt", directory.GetPath() / "song.txt");
    const std::string source = ReadBytes(directory.GetPath() / "song.txt");
    // The first run creates song.mid and the second must replace it with the same bytes, adding no
    // other file. The listing is exact, so the sub directory may only be created after this loop.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const RunResult result = Tonarc(directory, {"song.txt"});
        EXPECT_EQ(result.Status, 0u);
        EXPECT_EQ(result.Out + result.Err, "");
        EXPECT_TRUE(ReadBytes(directory.GetPath() / "song.mid") == ReadHexFixture("song.hex"));
        EXPECT_EQ(Listing(directory.GetPath()), (std::vector<std::string>{"song.mid", "song.txt"}));
    }
    // Three spellings of one file: comparing the names as text would catch only the first. The
    // last one goes through sub, which is therefore created beforehand.
    for (const std::string output : {"song.txt", ".\\song.txt", "sub\\..\\song.txt"}) {
        SCOPED_TRACE(output);
        fs::create_directories(directory.GetPath() / "sub");
        const RunResult result = Tonarc(directory, {"song.txt", "--out", output});
        EXPECT_EQ(result.Status, 2u);
        EXPECT_EQ(result.Out, "Output file '" + output + "' is the input file\r\n");
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(ReadBytes(directory.GetPath() / "song.txt"), source);
    }
}

} // namespace
} // namespace TONARC::EndToEnd
