/*
 * Checks reading, writing and comparing files against real files on Windows: identity, long
 * relative paths, replacement of an existing file and devices. Each test that needs files makes
 * its own TempDirectory and inspects the result with the byte and listing helpers, apart from the
 * file functions under test.
 */
#include "../TempDirectory.h"
#include "diagnostics/IOException.h"
#include "driver/File.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

namespace TONARC::Driver {
namespace {

namespace fs = std::filesystem;
using Testing::Listing;
using Testing::ReadBytes;
using Testing::TempDirectory;
using Testing::WriteBytes;

// Runs in the directory and goes back to where it was.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const fs::path& directory) : Previous(fs::current_path()) {
        fs::current_path(directory);
    }
    // An object of this class must be declared after the TempDirectory it enters. It is then
    // destroyed first, and Windows can remove the directory because it is no longer the current
    // one.
    ~CurrentDirectory() { fs::current_path(Previous); }

  private:
    fs::path Previous;
};

TEST(WinFileTest, SameFileIsTheSameVolumeAndFileIndex) {
    TempDirectory directory;
    const std::string song = directory / "song.txt";
    WriteBytes(song, "phrase P { C; }");
    WriteBytes(directory / "copy.txt", "phrase P { C; }");
    fs::create_hard_link(song, directory / "link.txt");
    // Equal content is not enough: copy.txt has the same bytes and still counts as another file.
    // The hard link has another name and counts as the same. A missing file gives false, not an
    // exception.
    const std::pair<std::string, bool> cases[] = {
        {song, true},
        {directory / "link.txt", true},
        {directory.GetPath().string() + "\\.\\song.txt", true},
        {directory.GetPath().string() + "/sub/../song.txt", true},
        {directory / "copy.txt", false},
        {directory / "missing.txt", false},
    };
    for (const auto& [other, same] : cases) {
        SCOPED_TRACE(other);
        EXPECT_EQ(IsSameFile(song, other), same);
    }
}

TEST(WinFileTest, RelativePathsLongerThan260UnitsWork) {
    TempDirectory directory;
    const CurrentDirectory inside(directory.GetPath());
    const std::string part(60, 'd');
    std::string relative = part;
    // Five parts of 60 letters and four separators make 304 units, and the file name with its
    // slash brings this to 330. The separators alternate between the two kinds, so both occur in
    // one path.
    for (int i = 0; i < 4; ++i) {
        fs::create_directories(relative);
        relative += (i % 2 == 0 ? "/" : "\\") + part;
    }
    fs::create_directories(relative);
    const std::string name = relative + "/song-with-a-long-path.mid";
    ASSERT_GT(name.size(), 260u);
    WriteBinaryFile(name, {'M', 'T', 'h', 'd'});
    // The second content is shorter, so bytes left over from the first would show up as "MThd".
    WriteBinaryFile(name, {'M', 'T'});
    EXPECT_EQ(ReadTextFile(name), "MT");
    const std::string backslashes = fs::path(name).make_preferred().string();
    EXPECT_EQ(ReadTextFile(backslashes), "MT");
    EXPECT_TRUE(IsSameFile(name, backslashes));
}

TEST(WinFileTest, AnExistingFileIsReplacedWhole) {
    TempDirectory directory;
    const std::string output = directory / "song.mid";
    WriteBytes(output, "old");
    ASSERT_NE(::SetFileAttributesW(fs::path(output).c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
    WriteBinaryFile(output, {'n', 'e', 'w'});
    EXPECT_EQ(ReadBytes(output), "new");
    // The listing shows that no second file is left beside the output. The hidden attribute set
    // above has to survive the new content as well.
    EXPECT_EQ(Listing(directory.GetPath()), std::vector<std::string>{"song.mid"});
    EXPECT_NE(::GetFileAttributesW(fs::path(output).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);

    // A file that could not be written in place is not replaced either.
    const std::string locked = directory / "locked.mid";
    WriteBytes(locked, "keep");
    // A read-only file refuses to be opened for writing, even though its directory would allow a
    // new file to take its name.
    ASSERT_NE(::SetFileAttributesW(fs::path(locked).c_str(), FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_THROW(WriteBinaryFile(locked, {'x'}), FileOpenException);
    ::SetFileAttributesW(fs::path(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(locked), "keep");
    EXPECT_EQ(Listing(directory.GetPath()), (std::vector<std::string>{"locked.mid", "song.mid"}));
}

// NUL is a device name, so no finished file can be moved into its place.
TEST(WinFileTest, ADeviceIsWrittenInPlace) { EXPECT_NO_THROW(WriteBinaryFile("NUL", {1, 2, 3})); }

} // namespace
} // namespace TONARC::Driver
