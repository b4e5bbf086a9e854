#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TONARC::Driver {

enum class OpenMode {
    Read,  ///< read only; the file must exist
    Write, ///< write only; created, or truncated to zero length
};

/// The sole owner of one open file descriptor; closes it when destroyed.
class File {
  public:
    File() = default;
    /// Opens at once; see Open.
    File(const std::string& path, OpenMode mode);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    /// Throws FileOpenException with the path as given when the file cannot be opened, and for
    /// a directory; std::logic_error when this File is already open.
    void Open(const std::string& path, OpenMode mode);
    /// All remaining bytes; a failing read throws IOException.
    std::vector<std::uint8_t> ReadAll();
    /// Writes every byte with one write call; a failing or short write throws IOException.
    void Write(const std::vector<std::uint8_t>& bytes);
    bool IsOpen() const { return Descriptor >= 0; }

  private:
    int Descriptor = -1;
};

/// The whole file as UTF-8 text: a UTF-8 byte-order mark is dropped, a file with the UTF-16
/// little-endian mark is converted, anything else is taken as it is.
std::string ReadTextFile(const std::string& path);

/// Creates or truncates the file and writes the bytes.
void WriteBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace TONARC::Driver
