#pragma once

#include "PlacedEvent.h"
#include "source_map/ColumnCounter.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace TONARC::Events {

/// The tick at which the note made by the first source position at or after (line, column)
/// is first played; columns in characters from 1. Nothing when no note is made there or later.
std::optional<std::int64_t> FindFirstNoteFrom(const std::vector<PlacedTrack>& tracks,
                                              std::uint64_t line, std::uint64_t column,
                                              const SourceMapping::ColumnCounter& columns);

/// The piece from the tick on, moved to start at 0. What was in force at the tick (the last
/// tempo, meter and key, and per channel the last program, value of each controller and
/// pitch bend) is put at tick 0 in the order it came; everything else before the tick goes,
/// with the note-offs of notes that began before it. Each track ends 50 ticks after its last
/// event.
std::vector<PlacedTrack> PlayFrom(const std::vector<PlacedTrack>& tracks, std::int64_t tick);

} // namespace TONARC::Events
