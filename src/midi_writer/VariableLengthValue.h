#pragma once

#include <cstddef>
#include <cstdint>

namespace TONARC::MIDIWriter::Detail {

/// The longest variable-length quantity: 0x0FFFFFFF in four bytes.
inline constexpr std::size_t MaxVariableLengthSize = 4;

[[noreturn]] void ThrowVariableLengthValueTooLarge();

/// Writes the variable-length quantity of n at out, which has room for four bytes, and
/// returns the position after it; throws InvalidArgumentException for n of 0x10000000 or more.
/// Every byte but the last has bit 7 set.
inline std::uint8_t* PutVariableLengthValue(std::uint32_t n, std::uint8_t* out) {
    if (n >= 0x10000000) {
        ThrowVariableLengthValueTooLarge();
    }
    if (n >= 1u << 21) {
        *out++ = static_cast<std::uint8_t>(0x80 | (n >> 21));
    }
    if (n >= 1u << 14) {
        *out++ = static_cast<std::uint8_t>(0x80 | ((n >> 14) & 0x7F));
    }
    if (n >= 1u << 7) {
        *out++ = static_cast<std::uint8_t>(0x80 | ((n >> 7) & 0x7F));
    }
    *out++ = static_cast<std::uint8_t>(n & 0x7F);
    return out;
}

} // namespace TONARC::MIDIWriter::Detail
