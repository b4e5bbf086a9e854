#include "../TempDirectory.h"
#include "diagnostics/IOException.h"
#include "driver/File.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace TONARC::Driver {
namespace {

using Testing::TempDirectory;
using Testing::WriteBytes;

TEST(PosixFileTest, StreamOfUnknownSizeIsReadWhole) {
    // A pipe delivers at most 64 KiB per read: the text arrives in many pieces and blocks.
    TempDirectory directory;
    const std::string fifo = directory / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string content;
    for (int i = 0; content.size() < 3 * 1024 * 1024 + 7; ++i) {
        content += std::to_string(i) + (i % 17 == 0 ? "\n" : " ");
    }
    std::thread writer([&] { WriteBytes(fifo, content); });
    const std::string text = ReadTextFile(fifo);
    writer.join();
    EXPECT_EQ(text.size(), content.size());
    EXPECT_TRUE(text == content);
}

TEST(PosixFileTest, FailingWriteIsAnIOException) {
    // /dev/full accepts the open and refuses every write.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    try {
        WriteBinaryFile("/dev/full", {1, 2, 3});
        ADD_FAILURE() << "no exception";
    } catch (const FileOpenException&) {
        ADD_FAILURE() << "the open should succeed";
    } catch (const IOException& e) {
        EXPECT_STREQ(e.what(), "IOException");
    }
}

TEST(PosixFileTest, FailingReadIsAnIOExceptionNotATruncatedText) {
    // Reading this process's memory from address 0 fails with EIO after a successful open.
    if (!std::filesystem::exists("/proc/self/mem")) {
        GTEST_SKIP() << "no /proc/self/mem";
    }
    try {
        ReadTextFile("/proc/self/mem");
        ADD_FAILURE() << "no exception";
    } catch (const FileOpenException&) {
        ADD_FAILURE() << "the open should succeed";
    } catch (const IOException& e) {
        EXPECT_STREQ(e.what(), "IOException");
    }
}

} // namespace
} // namespace TONARC::Driver
