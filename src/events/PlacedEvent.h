#pragma once

#include "diagnostics/SourceLocation.h"
#include "midi/MIDIEvent.h"

#include <cstdint>
#include <vector>

namespace TONARC::Events {

/// An event of a track at its absolute tick, with the position of the source that made it
/// (line 0 when there is none).
struct PlacedEvent {
    std::int64_t Tick = 0;
    MIDI::MIDIEvent Event;
    Message::SourceLocation Origin;
};

using PlacedTrack = std::vector<PlacedEvent>;

/// The file's tracks at absolute ticks. Origins are taken per track and event where given;
/// events without one get line 0.
std::vector<PlacedTrack>
PlaceEvents(const MIDI::MIDIFile& file,
            const std::vector<std::vector<Message::SourceLocation>>& origins);

/// Back to delta times; the tracks must be in playing order.
MIDI::MIDIFile ToMIDIFile(const std::vector<PlacedTrack>& tracks, std::int32_t format,
                          std::int32_t division);

/// The origins of the tracks, as a source map holds them.
std::vector<std::vector<Message::SourceLocation>> OriginsOf(const std::vector<PlacedTrack>& tracks);

} // namespace TONARC::Events
