#pragma once

#include "PlacementLimits.h"
#include "SwingGrid.h"
#include "ir/IR.h"
#include "midi/MIDIEvent.h"

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace TONARC::IR2MIDI {

/// One track while the piece is being compiled: its events at absolute times, in the order
/// they were placed.
struct TrackContext {
    TrackContext(std::int32_t time, PlacementLimits& limits)
        : BaseTime(time), EndTime(time), Limits(&limits) {}

    /// Places the event at BaseTime + relativeTime, which becomes the EndTime (set, even when
    /// it is earlier than the old one).
    template <typename Event> void AddEvent(std::int64_t relativeTime, Event&& event) {
        const std::int64_t time = BaseTime + relativeTime;
        if (!InTimeRange(time) || Limits->PlacedEvents == MaxEvents) {
            ThrowPlacementError(time);
        }
        ++Limits->PlacedEvents;
        Track.Append(static_cast<std::int32_t>(time), std::forward<Event>(event));
        EndTime = static_cast<std::int32_t>(time);
    }

    /// Places the notes and rests of the list from element i on, up to the first element
    /// that is neither: each note whose key a MIDI event holds in place with the name and
    /// octave it gives back, its note-on and note-off on the channel, as the checks of placing
    /// one by one would. Stops before the first element whose placing would fail a check or
    /// pass the event limit, so that the caller places it one by one; returns its index.
    std::size_t PlaceNotesAndRests(const IR::ElementList& events, std::size_t i,
                                   std::uint32_t channel);

    MIDI::MIDITrack Track;
    /// The tick from which the relative times of the block being placed count.
    std::int32_t BaseTime = 0;
    /// The tick of the last thing placed; the next block on this track starts here.
    std::int32_t EndTime = 0;

    /// The channel events placed from now on are played on the grid.
    void SetSwing(SwingGrid grid) { SwingChanges.push_back({Track.Events.size(), grid}); }
    /// Moves each channel event to where the swing in force when it was placed puts it.
    /// Times stay straight while the piece is placed, so where the next block starts never
    /// depends on the swing; tempo, meter, key and texts stay where they are written, since
    /// bar lines do not swing. Throws message 68 for a time moved past the last tick.
    void ApplySwing();

  private:
    static constexpr std::size_t NoteOffKind =
        MIDI::Detail::IndexOf<MIDI::NoteOffEvent>(static_cast<const MIDI::MIDIEvent*>(nullptr));
    static constexpr std::size_t NoteOnKind =
        MIDI::Detail::IndexOf<MIDI::NoteOnEvent>(static_cast<const MIDI::MIDIEvent*>(nullptr));

    [[noreturn]] void ThrowPlacementError(std::int64_t time) const;

    struct SwingChange {
        std::size_t FirstEvent;
        SwingGrid Grid;
    };

    PlacementLimits* Limits;
    std::vector<SwingChange> SwingChanges;
};

} // namespace TONARC::IR2MIDI
