#pragma once

#include "PlacedEvent.h"
#include "source_map/ColumnCounter.h"
#include "source_map/SourceMap.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace TONARC::Events {

/// The version of the document's shape; it changes whenever a field changes meaning or goes.
inline constexpr int SourceMapSchemaVersion = 1;

/// The source map as one JSON document (docs/tonarc-events.schema.json): the phrase and
/// composition ranges and every event of every track with its source position.
void WriteSourceMapJSON(std::ostream& out, const std::vector<PlacedTrack>& tracks,
                        std::int32_t format, std::int32_t division,
                        const SourceMapping::SourceMap& map,
                        const SourceMapping::ColumnCounter& columns);

} // namespace TONARC::Events
