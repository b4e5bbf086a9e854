#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TONARC::Driver {

/// The most bytes a source file may hold (256 MiB); reading stops one byte past it.
inline constexpr std::size_t MaxSourceFileSize = 268435456;

enum class OpenMode {
    Read,  ///< read only; the file must exist
    Write, ///< write only; created, or truncated to zero length
};

/// The sole owner of one open platform file handle (a descriptor, or a Windows HANDLE);
/// closes it when destroyed.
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
    /// All remaining bytes, or nothing when there are more than maxBytes: then reading stops
    /// one byte past maxBytes, and no more than that is ever held.
    std::optional<std::vector<std::uint8_t>> ReadAtMost(std::size_t maxBytes);
    /// ReadAtMost into a byte string, for text.
    std::optional<std::string> ReadTextAtMost(std::size_t maxBytes);
    /// Writes every byte with one write call; a failing or short write throws IOException.
    void Write(const std::vector<std::uint8_t>& bytes);
    bool IsOpen() const { return Handle != InvalidHandle; }
    /// The size of a regular file, else 0: the room to reserve before reading.
    std::uint64_t SizeHint() const;

  private:
    /// Reads up to size bytes; 0 at the end; throws IOException when the read fails.
    std::size_t ReadPiece(std::uint8_t* buffer, std::size_t size);
    /// ReadAtMost into either kind of byte container.
    template <typename Bytes> std::optional<Bytes> ReadBlocksAtMost(std::size_t maxBytes);

    // -1 is both the closed descriptor and Windows' invalid handle value.
    static constexpr std::intptr_t InvalidHandle = -1;
    std::intptr_t Handle = InvalidHandle;
    /// The size of a regular file as seen when it was opened, where opening learns it anyway.
    std::uint64_t OpenedSize = 0;
};

/// Source bytes as UTF-8 text, converted where they lie: a UTF-8 byte-order mark is dropped,
/// bytes with the UTF-16 little-endian mark are converted, anything else is taken as it is.
std::string DecodeText(std::string bytes);

/// The whole file as UTF-8 text: a UTF-8 byte-order mark is dropped, a file with the UTF-16
/// little-endian mark is converted, anything else is taken as it is. A file of more than
/// MaxSourceFileSize bytes throws FileTooLargeException. A large source is the start of a
/// large compilation: the heap is set up for it (Memory::PrepareHeap) before the text is read.
std::string ReadTextFile(const std::string& path);

/// Writes the bytes as the whole content of the file. A regular file, or a name that does not
/// exist yet, is replaced at once by a complete new file: a failure leaves an existing file as
/// it was. A link replaces the file it points to; a device or a pipe is written in place.
void WriteBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

/// True when both names exist and are the same file, also through links.
bool IsSameFile(const std::string& first, const std::string& second);

} // namespace TONARC::Driver
