/*
 * Chooses a writer by whether the descriptor is a terminal; both kinds send their text through one
 * shared write call.
 */
#include "PosixStdErrWriters.h"

#include <unistd.h>

namespace TONARC::Driver {

namespace {
void WriteOnce(int descriptor, const std::string& text) {
    // After a partial write the rest of the text is dropped.
    [[maybe_unused]] const ssize_t ignored = ::write(descriptor, text.data(), text.size());
}
} // namespace

void PosixTerminalStdErrWriter::Write(const std::string& text) { WriteOnce(Descriptor, text); }

void PosixFileStdErrWriter::Write(const std::string& text) { WriteOnce(Descriptor, text); }

std::unique_ptr<IStdErrWriter> CreateStdErrWriter(int descriptor) {
    // An error also yields 0, so a bad descriptor gets the file writer.
    if (::isatty(descriptor) == 1) {
        return std::make_unique<PosixTerminalStdErrWriter>(descriptor);
    }
    return std::make_unique<PosixFileStdErrWriter>(descriptor);
}

std::unique_ptr<IStdErrWriter> CreateStdErrWriter() { return CreateStdErrWriter(STDERR_FILENO); }

} // namespace TONARC::Driver
