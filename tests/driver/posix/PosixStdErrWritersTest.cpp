/*
 * Checks which writer CreateStdErrWriter picks for a descriptor and what reaches the other side. A
 * pipe stands for redirected standard error and a pseudo-terminal for a real one. In the pipe test
 * nothing is read until all writes are done, so the text has to fit into the pipe's buffer or
 * Write would block.
 */
#include "driver/posix/PosixStdErrWriters.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace TONARC::Driver {
namespace {

class Pipe {
  public:
    Pipe() {
        if (::pipe(Ends) != 0) {
            throw std::runtime_error("pipe failed");
        }
    }
    ~Pipe() {
        ::close(Ends[0]);
        ::close(Ends[1]);
    }
    int WriteEnd() const { return Ends[1]; }
    std::string ReadAvailable() {
        ::close(Ends[1]);
        // The write end was closed so that read reports the end of the data instead of waiting for
        // more. A new descriptor takes its place, which gives the destructor something valid to
        // close.
        Ends[1] = ::open("/dev/null", O_WRONLY);
        std::string text;
        char buffer[256];
        ssize_t count = 0;
        // The loop ends at 0, the end of the data, and also at -1, an error.
        while ((count = ::read(Ends[0], buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

  private:
    int Ends[2] = {-1, -1};
};

TEST(StdErrWritersTest, RedirectedStandardErrorGetsTheUTF8BytesUnchanged) {
    Pipe pipe;
    const auto writer = CreateStdErrWriter(pipe.WriteEnd());
    ASSERT_NE(dynamic_cast<PosixFileStdErrWriter*>(writer.get()), nullptr);
    writer->Write("song.txt(1): error: caf\xC3\xA9 \xF0\x9F\x8E\xB5\n");
    writer->Write("");
    writer->Write("second\n");
    EXPECT_EQ(pipe.ReadAvailable(), "song.txt(1): error: caf\xC3\xA9 \xF0\x9F\x8E\xB5\nsecond\n");
}

TEST(StdErrWritersTest, TerminalGetsTheTerminalWriter) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        GTEST_SKIP() << "no pseudo-terminal";
    }
    const char* name = ::ptsname(master);
    const int terminal = name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY);
    if (terminal < 0) {
        ::close(master);
        GTEST_SKIP() << "pseudo-terminal cannot be opened";
    }
    {
        // The inner block destroys the writer before its descriptor is closed.
        const auto writer = CreateStdErrWriter(terminal);
        EXPECT_NE(dynamic_cast<PosixTerminalStdErrWriter*>(writer.get()), nullptr);
    }
    ::close(terminal);
    ::close(master);
}

TEST(StdErrWritersTest, WriteFailureIsIgnored) {
    // A descriptor that is not open: the diagnostic is lost, nothing is thrown.
    PosixFileStdErrWriter writer(-1);
    EXPECT_NO_THROW(writer.Write("lost\n"));
}

} // namespace
} // namespace TONARC::Driver
