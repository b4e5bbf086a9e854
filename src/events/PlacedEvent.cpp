/*
 * Converts between a file's delta times and tracks of events at absolute ticks. PlaceEvents
 * decodes the events and attaches their origins; ToMIDIFile and OriginsOf split such tracks again
 * into a file and a parallel table of origins with the same track and event indexes.
 */
#include "PlacedEvent.h"

#include <stdexcept>

namespace TONARC::Events {

std::vector<PlacedTrack>
PlaceEvents(const MIDI::MIDIFile& file,
            const std::vector<std::vector<Message::SourceLocation>>& origins) {
    std::vector<PlacedTrack> tracks(file.Tracks.size());
    for (std::size_t t = 0; t < file.Tracks.size(); ++t) {
        const auto& events = file.Tracks[t].Events;
        // The origins may have fewer tracks or events than the file; both bounds are checked.
        const auto* trackOrigins = t < origins.size() ? &origins[t] : nullptr;
        std::int64_t tick = 0;
        tracks[t].reserve(events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            tick += events[i].Time;
            Message::SourceLocation origin;
            if (trackOrigins != nullptr && i < trackOrigins->size()) {
                origin = (*trackOrigins)[i];
            }
            tracks[t].push_back({tick, file.Tracks[t].Decode(events[i]), origin});
        }
    }
    return tracks;
}

MIDI::MIDIFile ToMIDIFile(const std::vector<PlacedTrack>& tracks, std::int32_t format,
                          std::int32_t division) {
    MIDI::MIDIFile file;
    file.Format = format;
    file.Division = division;
    file.Tracks.resize(tracks.size());
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        std::int64_t previous = 0;
        for (const auto& event : tracks[t]) {
            // A delta must lie between 0 and INT32_MAX to survive the cast below. Ticks 480 then
            // 240 throw, while equal ticks give a delta of 0.
            if (event.Tick < previous || event.Tick - previous > INT32_MAX) {
                throw std::invalid_argument("ToMIDIFile() : events out of order");
            }
            file.Tracks[t].Append(static_cast<std::int32_t>(event.Tick - previous), event.Event);
            // Restarts from 0 in each track, so the first delta is the first event's own tick.
            previous = event.Tick;
        }
    }
    return file;
}

std::vector<std::vector<Message::SourceLocation>>
OriginsOf(const std::vector<PlacedTrack>& tracks) {
    std::vector<std::vector<Message::SourceLocation>> origins(tracks.size());
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        for (const auto& event : tracks[t]) {
            origins[t].push_back(event.Origin);
        }
    }
    return origins;
}

} // namespace TONARC::Events
