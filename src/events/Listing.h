#pragma once

#include "PlacedEvent.h"
#include "source_map/ColumnCounter.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace TONARC::Events {

/// One line per event in file order, track by track, in aligned columns: the tick, the
/// position in bars and beats, the event in words, the velocity, a note's length in ticks and
/// as a note value, and the source position (name:line:column, columns in characters from 1).
void WriteListing(std::ostream& out, const std::vector<PlacedTrack>& tracks, std::int32_t division,
                  const std::string& sourceName, const SourceMapping::ColumnCounter& columns);

/// "name:line:column", the column in characters from 1; "-" for no position.
std::string SourcePositionText(const std::string& sourceName,
                               const Message::SourceLocation& location,
                               const SourceMapping::ColumnCounter& columns);

} // namespace TONARC::Events
