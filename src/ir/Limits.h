#pragma once

#include <cstdint>

namespace TONARC::IR {

/// The latest tick an event may start or end at: times are signed 32-bit ticks from the
/// phrase converter through to the MIDI model.
inline constexpr std::int64_t MaxTime = 2147483647;
/// The most events one module may hold in all its blocks, and the most MIDI events one
/// compilation places, so that a runaway repeat stops before memory runs out.
inline constexpr std::uint64_t MaxEvents = 16777216;
/// The most passes a repeat may make.
inline constexpr std::uint64_t MaxRepeatCount = 100;
/// Track blocks a composition may number: 0 to 15.
inline constexpr std::uint32_t SourceTrackCount = 16;
/// Tracks the placement of events can fill, numbered 0 to 255: more than a composition can
/// name, for modules built other than from source.
inline constexpr std::uint32_t PlacedTrackCount = 256;

} // namespace TONARC::IR
