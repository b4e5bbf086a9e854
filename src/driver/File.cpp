#include "File.h"

#include "TextConversion.h"
#include "diagnostics/IOException.h"
#include "memory/HugePages.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace TONARC::Driver {

namespace {
// Input of unknown size is read in blocks that double from the first to the last size, so a
// long stream is not copied again at every growth.
constexpr std::size_t ReadPieceSize = 64 * 1024;
constexpr std::size_t FirstBlockSize = 64 * 1024;
constexpr std::size_t LastBlockSize = 16 * 1024 * 1024;
} // namespace

File::File(const std::string& path, OpenMode mode) { Open(path, mode); }

std::vector<std::uint8_t> File::ReadAll() {
    return ReadAtMost(std::numeric_limits<std::size_t>::max()).value();
}

std::optional<std::vector<std::uint8_t>> File::ReadAtMost(std::size_t maxBytes) {
    return ReadBlocksAtMost<std::vector<std::uint8_t>>(maxBytes);
}

std::optional<std::string> File::ReadTextAtMost(std::size_t maxBytes) {
    return ReadBlocksAtMost<std::string>(maxBytes);
}

template <typename Bytes> std::optional<Bytes> File::ReadBlocksAtMost(std::size_t maxBytes) {
    using Unit = typename Bytes::value_type;
    if (!IsOpen()) {
        throw std::logic_error("File is not opened yet.");
    }
    // A regular file fits its first block, one byte more to see its end, and is never copied.
    const std::uint64_t hint = SizeHint();
    const std::size_t room =
        maxBytes == std::numeric_limits<std::size_t>::max() ? maxBytes : maxBytes + 1;
    std::size_t blockSize = static_cast<std::size_t>(
        std::min<std::uint64_t>(hint > 0 ? hint + 1 : FirstBlockSize, room));
    std::vector<Bytes> blocks;
    std::vector<std::uint8_t> piece(ReadPieceSize);
    std::size_t total = 0;
    for (;;) {
        const std::size_t count = ReadPiece(piece.data(), std::min(piece.size(), room - total));
        if (count == 0) {
            break;
        }
        total += count;
        if (total > maxBytes) {
            return std::nullopt;
        }
        if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < count) {
            blocks.emplace_back().reserve(std::max(blockSize, count));
            blockSize = std::min(2 * blockSize, std::max(blockSize, LastBlockSize));
        }
        const auto* const first = reinterpret_cast<const Unit*>(piece.data());
        blocks.back().insert(blocks.back().end(), first, first + count);
    }
    if (blocks.empty()) {
        return Bytes{};
    }
    if (blocks.size() == 1) {
        return std::move(blocks.front());
    }
    Bytes bytes;
    bytes.reserve(total);
    for (auto& block : blocks) {
        bytes.insert(bytes.end(), block.begin(), block.end());
        block = {};
    }
    return bytes;
}

std::string ReadTextFile(const std::string& path) {
    File file(path, OpenMode::Read);
    // A compilation holds about eight bytes for every byte of its source at its peak.
    Memory::PrepareHeap(static_cast<std::size_t>(file.SizeHint()) * 8);
    std::optional<std::string> read = file.ReadTextAtMost(MaxSourceFileSize);
    if (!read) {
        throw FileTooLargeException(path, MaxSourceFileSize);
    }
    return DecodeText(std::move(*read));
}

// The text is converted where it lies: a large source is never held twice.
std::string DecodeText(std::string bytes) {
    const std::size_t size = bytes.size();
    const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    if (size >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        bytes.erase(0, 3);
        return bytes;
    }
    if (size >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        std::u16string units;
        units.reserve((size - 1) / 2);
        for (std::size_t i = 2; i < size; i += 2) {
            // A final odd byte is one more code unit with a zero high byte.
            const std::uint8_t high = i + 1 < size ? byte(i + 1) : 0;
            units.push_back(static_cast<char16_t>(byte(i) | (high << 8)));
        }
        bytes = {};
        return ToUTF8(units);
    }
    return bytes;
}

} // namespace TONARC::Driver
