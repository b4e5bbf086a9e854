#pragma once

#include "Characters.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace TONARC::Parser {

// Number conversions: nullopt when the text lies outside the range.

/// The value of a run of decimal digits, or nullopt above limit.
inline std::optional<std::uint64_t> DigitsValue(std::string_view digits, std::uint64_t limit) {
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return value;
}

inline std::optional<std::uint32_t> ToUnsigned(std::string_view digits) {
    const auto value = DigitsValue(digits, 0xFFFFFFFFu);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

inline std::optional<std::int32_t> ToSigned(std::string_view text) {
    const bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-') {
        text.remove_prefix(1);
    }
    const auto value = DigitsValue(text, negative ? 0x80000000u : 0x7FFFFFFFu);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(*value)
                                              : static_cast<std::int64_t>(*value));
}

} // namespace TONARC::Parser
