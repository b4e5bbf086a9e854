/*
 * Checks that a file handle and an invalid handle both lead to the plain file writer. The first
 * must receive the UTF-8 bytes without conversion, and the second must drop the text without
 * throwing.
 */
#include "driver/windows/WinStdErrWriters.h"
#include "../TempDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace TONARC::Driver {
namespace {

using Testing::ReadBytes;
using Testing::TempDirectory;

TEST(WinStdErrWritersTest, RedirectedStandardErrorGetsTheUTF8BytesUnchanged) {
    TempDirectory directory;
    const std::string name = directory / "stderr.txt";
    // The share mode is 0, so nobody else can open the file while this handle is open. It has to
    // be closed before ReadBytes can see the content.
    const HANDLE file = ::CreateFileW(std::filesystem::u8path(name).c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    {
        // The inner block ends the writer's life before the handle is closed.
        const auto writer = CreateStdErrWriter(file);
        ASSERT_NE(dynamic_cast<WinFileStdErrWriter*>(writer.get()), nullptr);
        writer->Write("Lied-f\xC3\xBCr-\xE6\x9B\xB2.txt(1): error: \xF0\x9F\x8E\xB5\n");
        writer->Write("");
        writer->Write("second\n");
    }
    ::CloseHandle(file);
    EXPECT_EQ(ReadBytes(name),
              "Lied-f\xC3\xBCr-\xE6\x9B\xB2.txt(1): error: \xF0\x9F\x8E\xB5\nsecond\n");
}

TEST(WinStdErrWritersTest, NoStandardErrorLosesTheTextQuietly) {
    const auto writer = CreateStdErrWriter(INVALID_HANDLE_VALUE);
    ASSERT_NE(dynamic_cast<WinFileStdErrWriter*>(writer.get()), nullptr);
    EXPECT_NO_THROW(writer->Write("lost\n"));
}

} // namespace
} // namespace TONARC::Driver
