/*
 * Each entry of one table describes a run of the tonarc executable: how to fill a fresh directory,
 * the arguments, the exact status and output expected, and a check of the files left behind. A
 * single parameterized test makes the directory, mounts a small filesystem in it if the case asks
 * for one, prepares the files, runs the program as a child and compares the result. The mount has
 * to come before the preparation, which may write into it, and is undone before the directory
 * goes.
 */
#include "../driver/TempDirectory.h"
#include "Fixtures.h"
#include "RunProgram.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// tonarc against a machine that does not cooperate: endless or huge input, a full disk, links,
// devices, and a standard output that cannot be written.
namespace TONARC::EndToEnd {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Driver::Testing::Listing;
using Driver::Testing::ReadBytes;
using Driver::Testing::TempDirectory;
using Driver::Testing::WriteBytes;

const std::string Executable = TONARC_EXECUTABLE;

// Runs tonarc in the directory, killed after a minute.
RunResult RunTonarc(const fs::path& directory, const std::vector<std::string>& arguments,
                    StandardOutput standardOutput, rlim_t addressSpace) {
    RunOptions options;
    options.Output = standardOutput;
    options.AddressSpace = addressSpace;
    // Well above the 10 s a case allows by default, so a run that is merely slow finishes and is
    // reported with its real time.
    options.TimeoutSeconds = 60;
    const RunResult result = RunProgram(directory, Executable, arguments, options);
    if (result.TimedOut) {
        // Records the failure without stopping, so the caller still gets the result and compares
        // the rest.
        ADD_FAILURE() << "killed after 60 s";
    }
    return result;
}

// A small filesystem of its own, mounted for one case: a full disk that no other test shares.
class SmallFilesystem {
  public:
    SmallFilesystem(const fs::path& mountPoint, const char* options) : MountPoint(mountPoint) {
        fs::create_directory(mountPoint);
        // The user check comes first, so without root no mount is attempted. If either part fails,
        // Mounted stays false and the destructor unmounts nothing.
        Mounted = ::geteuid() == 0 &&
                  ::mount("tonarc-test", mountPoint.c_str(), "tmpfs", 0, options) == 0;
    }
    // MNT_DETACH takes the mount out of the tree at once even if something still has a file open
    // there, where a plain unmount would fail as busy.
    ~SmallFilesystem() {
        if (Mounted) {
            ::umount2(MountPoint.c_str(), MNT_DETACH);
        }
    }
    // A copy would unmount the same directory a second time.
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;
    bool IsMounted() const { return Mounted; }

  private:
    fs::path MountPoint;
    bool Mounted = false;
};

// Ten thousand notes: a MIDI file of about 90 KB, more than the small filesystem holds.
const std::string BigSong = "phrase P { 100 * (100 * C/16); }\n"
                            "composition Main { tracks { 0 { P; } } }\n";
// With 4 KiB pages this takes two of the 16 pages in 64 KiB; the 14 left hold 57344 bytes, too few
// for the big song's output.
const std::string OldOutput(8000, 'o');
// Room for the old output but not for the new one.
const char* const Full = "size=64k";
const std::string WriteFailed = "Unable to write to standard output\n";

// Cases fill the fields by position, so the order here is part of the table. A case that sets a
// late field must spell out those before it.
struct HostileCase {
    const char* What;
    std::function<void(const fs::path&)> Prepare;
    std::vector<std::string> Arguments;
    // 0 for success, 1 for an error in the source, told on standard error, and 2 when a file,
    // memory or standard output fails. The line for 2 goes to standard output, or to standard
    // error if that cannot be written.
    int Status;
    std::string Out;
    // Compared whole, including a NUL: the case at the exact limit needs the s suffix on its text,
    // since a plain literal would end at the NUL.
    std::string Err;
    std::function<void(const fs::path&)> Check;
    StandardOutput Stdout = StandardOutput::File;
    // Mount options of a small filesystem at "small", or none.
    const char* SmallFilesystem = nullptr;
    rlim_t AddressSpace = RLIM_INFINITY;
    double MaxSeconds = 10;
    // 0: not checked. Room for the 256 MiB the limit allows and the program itself, less than
    // the 512 MiB that a buffer grown by doubling would take.
    long MaxPeakKiB = 0;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.What; }

// Serves both as Prepare and as Check where there is nothing to set up or look at.
void NoFile(const fs::path&) {}

void SongIn(const fs::path& directory) {
    fs::copy_file(DataDirectory() / "song.txt", directory / "song.txt");
}

void BigSongIn(const fs::path& directory) { WriteBytes(directory / "big.txt", BigSong); }

// Needs song.txt in the directory already, so only cases that prepared it with SongIn can call
// this.
std::string SongBytes(const fs::path& directory) {
    // What the typical song compiles to, for comparison.
    const RunResult result = RunTonarc(directory, {"song.txt", "--out", ".expected.mid"},
                                       StandardOutput::File, RLIM_INFINITY);
    // EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(result.Status, 0);
    const std::string bytes = ReadBytes((directory / ".expected.mid").string());
    // Removed so that a later Listing of the same directory sees only what the case itself left.
    fs::remove(directory / ".expected.mid");
    return bytes;
}

// Growing an empty file makes it read as zero bytes, and where the filesystem supports holes even
// 256 MiB takes almost no disk.
void SparseFile(const fs::path& path, std::uintmax_t size) {
    WriteBytes(path.string(), "");
    fs::resize_file(path, size);
}

// The entries copy strings such as WriteFailed during static initialization, so those constants
// must stay defined above the table.
const HostileCase Cases[] = {
    {"endless input",
     NoFile,
     {"/dev/zero"},
     2,
     "Input file '/dev/zero' is too large (must be <= 268435456 bytes)\n",
     "",
     NoFile,
     StandardOutput::File,
     nullptr,
     RLIM_INFINITY,
     10,
     384 * 1024},
    {"a source one byte over the limit",
     [](const fs::path& d) { SparseFile(d / "huge.txt", 268435457); },
     {"huge.txt"},
     2,
     "Input file 'huge.txt' is too large (must be <= 268435456 bytes)\n",
     "",
     NoFile},
    {"a source of exactly the limit is read and compiled",
     [](const fs::path& d) { SparseFile(d / "limit.txt", 268435456); },
     {"limit.txt"},
     1,
     "",
     "limit.txt(1): error: unexpected token '\0', expecting 'phrase' or 'composition'\n"s,
     NoFile},
    {"out of memory while reading",
     [](const fs::path& d) { SparseFile(d / "big.txt", 200 * 1024 * 1024); },
     {"big.txt"},
     2,
     "Out of memory\n",
     "",
     NoFile,
     StandardOutput::File,
     nullptr,
     128 * 1024 * 1024},
    {"full filesystem, no output yet",
     BigSongIn,
     {"big.txt", "small/big.mid"},
     2,
     "Unable to read/write file\n",
     "",
     [](const fs::path& d) { EXPECT_EQ(Listing(d / "small"), std::vector<std::string>{}); },
     StandardOutput::File,
     Full},
    {"full filesystem, an existing output stays as it was",
     [](const fs::path& d) {
         BigSongIn(d);
         WriteBytes(d / "small/big.mid", OldOutput);
     },
     {"big.txt", "small/big.mid"},
     2,
     "Unable to read/write file\n",
     "",
     [](const fs::path& d) {
         // A temporary file left after the failed write would show up here.
         EXPECT_EQ(Listing(d / "small"), std::vector<std::string>{"big.mid"});
         EXPECT_EQ(ReadBytes(d / "small/big.mid"), OldOutput);
     },
     StandardOutput::File,
     Full},
    {"no room for a temporary file: written in place",
     [](const fs::path& d) {
         SongIn(d);
         WriteBytes(d / "small/song.mid", OldOutput);
     },
     {"song.txt", "small/song.mid"},
     0,
     "",
     "",
     [](const fs::path& d) {
         // The comparison file is made in the outer directory, so the two-inode limit of the small
         // filesystem does not affect it.
         EXPECT_EQ(ReadBytes(d / "small/song.mid"), SongBytes(d));
         EXPECT_EQ(Listing(d / "small"), std::vector<std::string>{"song.mid"});
     },
     StandardOutput::File,
     "size=64k,nr_inodes=2"}, // the folder and the old output: no inode for another file
    {"a link as the output replaces the file it points to",
     [](const fs::path& d) {
         SongIn(d);
         fs::create_directory(d / "sub");
         WriteBytes(d / "sub/real.mid", OldOutput);
         fs::create_symlink("sub/real.mid", d / "link.mid");
     },
     {"song.txt", "link.mid"},
     0,
     "",
     "",
     [](const fs::path& d) {
         // Renaming a new file over the link itself would leave a regular file here and the old
         // bytes in sub/real.mid.
         EXPECT_TRUE(fs::is_symlink(d / "link.mid"));
         EXPECT_EQ(fs::read_symlink(d / "link.mid"), "sub/real.mid");
         EXPECT_EQ(ReadBytes(d / "sub/real.mid"), SongBytes(d));
         EXPECT_EQ(Listing(d / "sub"), std::vector<std::string>{"real.mid"});
     }},
    {"an existing output keeps its mode",
     [](const fs::path& d) {
         SongIn(d);
         WriteBytes(d / "song.mid", OldOutput);
         // Differs from the 0644 a new file gets under the usual umask, so an output created
         // afresh without copying the mode is noticed.
         fs::permissions(d / "song.mid", fs::perms(0640));
     },
     {"song.txt"},
     0,
     "",
     "",
     [](const fs::path& d) {
         EXPECT_EQ(fs::status(d / "song.mid").permissions(), fs::perms(0640));
         EXPECT_EQ(ReadBytes(d / "song.mid"), SongBytes(d));
         EXPECT_EQ(Listing(d), (std::vector<std::string>{"song.mid", "song.txt"}));
     }},
    {"a new output gets the mode the umask leaves",
     SongIn,
     {"song.txt"},
     0,
     "",
     "",
     [](const fs::path& d) {
         // Holds for a umask of 022: 0666 without those bits is 0644.
         EXPECT_EQ(fs::status(d / "song.mid").permissions(), fs::perms(0644));
     }},
    {"a full device as the output",
     SongIn,
     {"song.txt", "/dev/full"},
     2,
     "Unable to read/write file\n",
     "",
     [](const fs::path&) { EXPECT_TRUE(fs::is_character_file("/dev/full")); }},
    {"version to a full standard output",
     NoFile,
     {"--version"},
     2,
     "",
     WriteFailed,
     NoFile,
     StandardOutput::Full},
    {"usage to a closed standard output",
     NoFile,
     {"--help"},
     2,
     "",
     WriteFailed,
     NoFile,
     StandardOutput::Closed},
    {"an error line to a full standard output",
     NoFile,
     {"missing.txt"},
     2,
     "",
     WriteFailed,
     NoFile,
     StandardOutput::Full},
};

class HostileEnvironmentTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileEnvironmentTest, EndsQuicklyWithOneClearLine) {
    const HostileCase& c = GetParam();
#if defined(TONARC_SANITIZED)
    // The sanitizers reserve far more address space than any limit a test could set.
    if (c.AddressSpace != RLIM_INFINITY) {
        GTEST_SKIP() << "address-space limit under the sanitizers";
    }
#endif
    TempDirectory directory;
    // Declared after the directory and so destroyed before it: the unmount happens before the
    // directory is removed.
    std::optional<SmallFilesystem> small;
    if (c.SmallFilesystem != nullptr) {
        small.emplace(directory.GetPath() / "small", c.SmallFilesystem);
        if (!small->IsMounted()) {
            // Also reached when root is refused the mount, as in some containers.
            GTEST_SKIP() << "mounting a small filesystem needs root";
        }
    }
    // Files written to "small" before the mount would be hidden beneath it.
    c.Prepare(directory.GetPath());
    const RunResult result = RunTonarc(directory.GetPath(), c.Arguments, c.Stdout, c.AddressSpace);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.Out, c.Out);
    EXPECT_EQ(result.Err, c.Err);
    EXPECT_LT(result.Seconds, c.MaxSeconds);
    if (c.MaxPeakKiB != 0) {
        EXPECT_LE(result.PeakKiB, c.MaxPeakKiB);
    }
    // Runs even if a comparison above failed, and while the small filesystem is still mounted.
    c.Check(directory.GetPath());
}

// No name generator is given, so tests are named by their index in the table, and inserting a case
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, HostileEnvironmentTest, testing::ValuesIn(Cases));

} // namespace
} // namespace TONARC::EndToEnd
