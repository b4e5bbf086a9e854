#pragma once

#include "PlacedEvent.h"

#include <cstddef>
#include <vector>

namespace TONARC::Events {

inline constexpr std::size_t NoPartner = static_cast<std::size_t>(-1);

/// For every event of the track, the index of the event that ends it when it is a note-on,
/// and of the note-on it ends when it is a note-off; NoPartner otherwise. A note-off ends the
/// earliest sounding note of its channel and key made by the same source, or else the
/// earliest of its channel and key. A note-on with velocity 0 is a note-off.
std::vector<std::size_t> PairNotes(const PlacedTrack& track);

} // namespace TONARC::Events
