#pragma once

#include "ir/Limits.h"

#include <cstdint>
#include <string>

namespace TONARC::IR2MIDI {

using IR::MaxEvents;
using IR::MaxTime;
inline constexpr std::int64_t MinTime = -MaxTime - 1;

/// Whether the time lies in the 32-bit range of ticks: one unsigned comparison for both ends.
inline bool InTimeRange(std::int64_t time) {
    return static_cast<std::uint64_t>(time) - static_cast<std::uint64_t>(MinTime) <=
           static_cast<std::uint64_t>(MaxTime - MinTime);
}

/// Shared by every track of one compilation.
struct PlacementLimits {
    std::string SourceName;
    std::uint64_t PlacedEvents = 0;
};

/// Returns the time as ticks, or throws message 68 when it lies outside the 32-bit range.
std::int32_t CheckedTime(std::int64_t time, const std::string& sourceName);

} // namespace TONARC::IR2MIDI
