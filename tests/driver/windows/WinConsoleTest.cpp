#include "driver/windows/WinConsoleStreamBuffer.h"
#include "driver/windows/WinStdErrWriters.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>

// What the two console writers show: the characters of the UTF-8 text, read back from the
// screen of a console of the test's own.
namespace TONARC::Driver {
namespace {

class ConsoleTest : public testing::Test {
  protected:
    // Without a console (tests run with their output captured) these tests are skipped,
    // unless TONARC_REQUIRE_CONSOLE says that one was provided.
    void SetUp() override {
        if (::GetConsoleWindow() == nullptr) {
            ::AllocConsole();
        }
        Screen =
            ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD mode = 0;
        if (Screen == INVALID_HANDLE_VALUE || ::GetConsoleMode(Screen, &mode) == 0) {
            if (std::getenv("TONARC_REQUIRE_CONSOLE") != nullptr) {
                FAIL() << "no console";
            }
            GTEST_SKIP() << "no console";
        }
    }
    void TearDown() override {
        if (Screen != INVALID_HANDLE_VALUE) {
            ::CloseHandle(Screen);
        }
    }

    // Moves to the start of a fresh line and returns where it is.
    COORD FreshLine() {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ::GetConsoleScreenBufferInfo(Screen, &info);
        COORD start{0, static_cast<SHORT>(info.dwCursorPosition.Y + 1)};
        ::SetConsoleCursorPosition(Screen, start);
        return start;
    }

    std::u16string ReadBack(COORD start, DWORD length) {
        std::u16string text(length, u'\0');
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(Screen, reinterpret_cast<wchar_t*>(text.data()), length,
                                      start, &read);
        text.resize(read);
        return text;
    }

    HANDLE Screen = INVALID_HANDLE_VALUE;
};

const char* const Line = "Lied-f\xC3\xBCr-\xE6\x9B\xB2.txt";
const std::u16string Shown = u"Lied-f\u00FCr-\u66F2.txt";

TEST_F(ConsoleTest, StandardErrorShowsTheCharacters) {
    const auto writer = CreateStdErrWriter(Screen);
    ASSERT_NE(dynamic_cast<WinConsoleStdErrWriter*>(writer.get()), nullptr);
    const COORD start = FreshLine();
    writer->Write(Line);
    EXPECT_EQ(ReadBack(start, static_cast<DWORD>(Shown.size())), Shown);
}

TEST_F(ConsoleTest, StandardOutputShowsTheCharactersWhenFlushed) {
    WinConsoleStreamBuffer buffer(Screen);
    std::ostream out(&buffer);
    const COORD start = FreshLine();
    out << Line;
    EXPECT_EQ(ReadBack(start, 4), u"    ");
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(ReadBack(start, static_cast<DWORD>(Shown.size())), Shown);
}

TEST(ConsoleStreamTest, AFailedWriteFailsTheFlush) {
    WinConsoleStreamBuffer buffer(INVALID_HANDLE_VALUE);
    std::ostream out(&buffer);
    out << "lost\n";
    EXPECT_FALSE(out.flush());
}

} // namespace
} // namespace TONARC::Driver
