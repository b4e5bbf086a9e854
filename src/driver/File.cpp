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
// Input of unknown size is read into blocks that double from the first to the last size, so a
// long stream is not copied again at every growth, and a short one touches little memory.
constexpr std::size_t FirstBlockSize = 4 * 1024;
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
    if (!IsOpen()) {
        throw std::logic_error("File is not opened yet.");
    }
    // Bytes are read straight into their block. A regular file fits its first block, one byte
    // more to see its end, and is never copied.
    const std::uint64_t hint = SizeHint();
    const std::size_t room =
        maxBytes == std::numeric_limits<std::size_t>::max() ? maxBytes : maxBytes + 1;
    std::size_t blockSize = static_cast<std::size_t>(
        std::min<std::uint64_t>(hint > 0 ? hint + 1 : FirstBlockSize, room));
    std::vector<Bytes> blocks;
    std::size_t filled = 0; // of the last block
    std::size_t total = 0;
    for (;;) {
        if (blocks.empty() || filled == blocks.back().size()) {
            blocks.emplace_back(std::min(blockSize, room - total), '\0');
            filled = 0;
            blockSize = std::min(2 * blockSize, std::max(blockSize, LastBlockSize));
        }
        Bytes& block = blocks.back();
        const std::size_t count =
            ReadPiece(reinterpret_cast<std::uint8_t*>(&block[filled]), block.size() - filled);
        if (count == 0) {
            break;
        }
        filled += count;
        total += count;
        if (total > maxBytes) {
            return std::nullopt;
        }
    }
    blocks.back().resize(filled);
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
