#pragma once

#include <cstdint>
#include <string>

namespace TONARC::IR2MIDI {

/// Times are 32-bit ticks in the MIDI model; anything later cannot be written.
inline constexpr std::int64_t MaxTime = 2147483647;
inline constexpr std::int64_t MinTime = -MaxTime - 1;
/// The most events one compilation places, so a runaway repeat stops before memory runs out.
inline constexpr std::uint64_t MaxEvents = 16777216;

/// Shared by every track of one compilation.
struct PlacementLimits {
    std::string SourceName;
    std::uint64_t PlacedEvents = 0;
};

/// Returns the time as ticks, or throws message 68 when it lies outside the 32-bit range.
std::int32_t CheckedTime(std::int64_t time, const std::string& sourceName);

} // namespace TONARC::IR2MIDI
