#pragma once

#include "PlacementLimits.h"
#include "SwingGrid.h"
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
    /// it is earlier than the old one). A channel event goes where the swing puts that time;
    /// the EndTime stays on the straight grid, so the timing of what follows is unchanged.
    template <typename Event> void AddEvent(std::int64_t relativeTime, Event&& event) {
        const std::int64_t straight = BaseTime + relativeTime;
        const std::int64_t time = IsMeta(event) ? straight : Swing.Place(straight);
        if (time > MaxTime || straight < MinTime || Limits->PlacedEvents == MaxEvents) {
            ThrowPlacementError(time);
        }
        ++Limits->PlacedEvents;
        Events.emplace_back(InPlace<Event>{static_cast<std::int32_t>(time), event});
        EndTime = static_cast<std::int32_t>(straight);
    }

    std::vector<MIDI::TrackEvent> Events;
    /// The tick from which the relative times of the block being placed count.
    std::int32_t BaseTime = 0;
    /// The tick of the last thing placed; the next block on this track starts here.
    std::int32_t EndTime = 0;
    /// Set by the swing command; straight until then.
    SwingGrid Swing;

  private:
    // Builds the track event straight in the vector's storage: emplace_back converts this
    // into the element, so no temporary event is moved and destroyed per note.
    template <typename Event> struct InPlace {
        std::int32_t Time;
        Event& Value;
        operator MIDI::TrackEvent() const {
            using Kind = std::decay_t<Event>;
            if constexpr (std::is_same_v<Kind, MIDI::MIDIEvent>) {
                return {Time, std::move(Value)};
            } else {
                return {Time, MIDI::MIDIEvent(std::in_place_type<Kind>, std::move(Value))};
            }
        }
    };

    // Tempo, meter, key and texts stay where they are written: bar lines do not swing.
    template <typename Event> static bool IsMeta(const Event& event) {
        using Kind = std::decay_t<Event>;
        if constexpr (std::is_same_v<Kind, MIDI::MIDIEvent>) {
            return std::holds_alternative<MIDI::MetaEvent>(event);
        } else {
            return std::is_same_v<Kind, MIDI::MetaEvent>;
        }
    }

    [[noreturn]] void ThrowPlacementError(std::int64_t time) const;

    PlacementLimits* Limits;
};

} // namespace TONARC::IR2MIDI
