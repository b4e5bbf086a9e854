/*
 * Tests reading and writing files against real ones, some from the test data directory and some
 * made in a temporary directory. Text reading is checked for byte order marks and length, binary
 * reading for its size limit, and writing for replacing old content. Failures fall into two
 * groups: a path that cannot be opened gives FileOpenException, and calls in the wrong state give
 * std::logic_error.
 */
#include "driver/File.h"
#include "TempDirectory.h"
#include "diagnostics/IOException.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace TONARC::Driver {
namespace {

using namespace std::string_literals;
using Testing::ReadBytes;
using Testing::TempDirectory;
using Testing::WriteBytes;

const std::string DataDirectory = TONARC_DRIVER_TEST_DATA;

// Expected is a std::string because the result may contain a zero byte, as in the big-endian case,
// where a plain C string would end too early.
struct TextFileCase {
    const char* File;
    std::string Expected;
};

TEST(FileTest, ReadTextFileHandlesEachByteOrderMark) {
    // Expected texts are UTF-8 whatever the file holds. In the odd-length case the literal is
    // split before "A", which would otherwise be read as a further hex digit of \x80.
    const TextFileCase cases[] = {
        {"empty.txt", ""},
        {"utf8-bom-only.txt", ""},
        {"utf16-bom-only.txt", ""},
        {"utf8-bom.txt", "phrase P { C; }\n"},
        {"utf8-plain.txt", "phrase \xC3\xA9 { C; }\n"},
        // EF BB without BF is no mark: the bytes stay.
        {"utf8-broken-bom.txt", "\xEF\xBBphrase"},
        // p, e acute, a surrogate pair, and a final odd byte read as one more unit.
        {"utf16le-bom-odd.txt", "p\xC3\xA9\xF0\x9F\x98\x80"
                                "A"},
        // Big-endian UTF-16 is not recognised and passes through as raw bytes.
        {"utf16be-bom.txt", "\xFE\xFF\0p"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(ReadTextFile(DataDirectory + "/" + c.File), c.Expected);
    }
}

TEST(FileTest, ReadsFilesLongerThanOnePiece) {
    TempDirectory directory;
    std::string content;
    // Counting numbers make each stretch of the text different, so a piece that is lost, repeated
    // or swapped changes the result. The loop ends once there are at least 12305 bytes.
    for (int i = 0; content.size() < 3 * 4096 + 17; ++i) {
        content += std::to_string(i) + ' ';
    }
    WriteBytes(directory / "long.txt", content);
    EXPECT_EQ(ReadTextFile(directory / "long.txt"), content);
}

TEST(FileTest, ReadAtMostStopsOneBytePastTheLimit) {
    TempDirectory directory;
    const std::string content(3 * 65536 + 5, 'x');
    WriteBytes(directory / "long.txt", content);
    // The content has 196613 bytes. Limits of 196613 and 196614 return all of it, while 196612 and
    // 0 return no value instead of a shortened one.
    const std::pair<std::size_t, bool> cases[] = {{content.size(), true},
                                                  {content.size() + 1, true},
                                                  {content.size() - 1, false},
                                                  {0, false}};
    for (const auto& [limit, fits] : cases) {
        SCOPED_TRACE(limit);
        const auto bytes = File(directory / "long.txt", OpenMode::Read).ReadAtMost(limit);
        ASSERT_EQ(bytes.has_value(), fits);
        if (fits) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);
        }
    }
    // An empty file fits a limit of 0, so the result is an empty vector and not a missing value.
    WriteBytes(directory / "empty.txt", "");
    EXPECT_EQ(File(directory / "empty.txt", OpenMode::Read).ReadAtMost(0),
              std::vector<std::uint8_t>{});
}

TEST(FileTest, MissingFileAndDirectoryCannotBeOpened) {
    TempDirectory directory;
    const std::string names[] = {directory / "missing.txt", directory.GetPath().string(),
                                 DataDirectory};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        try {
            ReadTextFile(name);
            // Recorded without leaving the loop, so the remaining names are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const FileOpenException& e) {
            EXPECT_EQ(e.GetFileName(), name);
            EXPECT_EQ(std::string(e.what()),
                      "FileOpenException: Unable to open file '" + name + "'");
        }
    }
    EXPECT_THROW(WriteBinaryFile(directory.GetPath().string(), {1, 2}), FileOpenException);
    EXPECT_THROW(WriteBinaryFile(directory / "no/such/dir.mid", {1, 2}), FileOpenException);
}

TEST(FileTest, WriteBinaryFileCreatesAndTruncates) {
    TempDirectory directory;
    const std::string name = directory / "out.mid";
    WriteBinaryFile(name, {0x4D, 0x00, 0xFF});
    // The s suffix keeps the length of the literal; without it the comparison would stop at the
    // zero byte and expect just "M".
    EXPECT_EQ(ReadBytes(name), "\x4D\0\xFF"s);
    // One byte over three: if the old content were not cut off, two bytes of it would remain.
    WriteBinaryFile(name, {0x41});
    EXPECT_EQ(ReadBytes(name), "A");
    WriteBinaryFile(name, {});
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
}

TEST(FileTest, MisuseOfAFileIsALogicError) {
    TempDirectory directory;
    WriteBytes(directory / "a.txt", "a");
    File open(directory / "a.txt", OpenMode::Read);
    try {
        open.Open(directory / "a.txt", OpenMode::Read);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "File is already opened.");
    }
    // A default-constructed File has no file behind it, so Write has to refuse before it touches
    // anything.
    File closed;
    try {
        closed.Write({1});
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "File is not opened yet.");
    }
}

} // namespace
} // namespace TONARC::Driver
