#include "File.h"

#include "TextConversion.h"
#include "diagnostics/IOException.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace TONARC::Driver {

namespace {
constexpr std::size_t ReadPieceSize = 4096;
} // namespace

File::File(const std::string& path, OpenMode mode) { Open(path, mode); }

File::~File() {
    if (IsOpen()) {
        ::close(Descriptor);
    }
}

void File::Open(const std::string& path, OpenMode mode) {
    if (IsOpen()) {
        throw std::logic_error("File is already opened.");
    }
    const int flags =
        mode == OpenMode::Read ? O_RDONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    int descriptor = ::open(path.c_str(), flags, 0666);
    if (descriptor < 0) {
        throw FileOpenException(path);
    }
    // A directory opens read-only on POSIX, but it is no file to read: refuse it as if the
    // open had failed.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        throw FileOpenException(path);
    }
    Descriptor = descriptor;
}

std::vector<std::uint8_t> File::ReadAll() {
    if (!IsOpen()) {
        throw std::logic_error("File is not opened yet.");
    }
    std::vector<std::uint8_t> bytes;
    struct stat status {};
    if (::fstat(Descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    std::uint8_t piece[ReadPieceSize];
    for (;;) {
        const ssize_t count = ::read(Descriptor, piece, sizeof piece);
        if (count == 0) {
            return bytes;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Going on with the bytes read so far would compile a truncated song.
            throw IOException("IOException");
        }
        bytes.insert(bytes.end(), piece, piece + count);
    }
}

void File::Write(const std::vector<std::uint8_t>& bytes) {
    if (!IsOpen()) {
        throw std::logic_error("File is not opened yet.");
    }
    const ssize_t written = ::write(Descriptor, bytes.data(), bytes.size());
    if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
        throw IOException("IOException");
    }
}

std::string ReadTextFile(const std::string& path) {
    const std::vector<std::uint8_t> bytes = File(path, OpenMode::Read).ReadAll();
    const std::size_t size = bytes.size();
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return std::string(bytes.begin() + 3, bytes.end());
    }
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        std::u16string units;
        units.reserve((size - 1) / 2);
        for (std::size_t i = 2; i < size; i += 2) {
            // A final odd byte is one more code unit with a zero high byte.
            const std::uint8_t high = i + 1 < size ? bytes[i + 1] : 0;
            units.push_back(static_cast<char16_t>(bytes[i] | (high << 8)));
        }
        return ToUTF8(units);
    }
    return std::string(bytes.begin(), bytes.end());
}

void WriteBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    File(path, OpenMode::Write).Write(bytes);
}

} // namespace TONARC::Driver
