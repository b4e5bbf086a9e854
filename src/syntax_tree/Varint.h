#pragma once

#include <cstdint>

// The packed forms write numbers as few bytes as their size needs: seven bits to a byte, the
// lowest first, the high bit set on every byte but the last. A signed number is first folded
// so that a small one either side of zero stays small.
namespace TONARC::AST {

inline std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

inline std::int64_t UnZigZag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

/// Writes the number, handing each byte to put(unsigned char).
template <typename PutByte> void PutVarint(std::uint64_t value, PutByte&& put) {
    while (value >= 0x80) {
        put(static_cast<unsigned char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    put(static_cast<unsigned char>(value));
}

/// Reads a number written by PutVarint, taking each byte from next().
template <typename NextByte> std::uint64_t GetVarint(NextByte&& next) {
    std::uint64_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
        const unsigned byte = static_cast<unsigned char>(next());
        value |= std::uint64_t{byte & 0x7F} << shift;
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
}

} // namespace TONARC::AST
