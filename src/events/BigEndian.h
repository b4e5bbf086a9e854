#pragma once

#include <cstdint>
#include <vector>

namespace TONARC::Events {

/// The number a meta event's data bytes spell, most significant byte first.
inline std::uint32_t BigEndian(const std::vector<std::uint8_t>& data) {
    std::uint32_t value = 0;
    for (const auto byte : data) {
        value = value << 8 | byte;
    }
    return value;
}

} // namespace TONARC::Events
