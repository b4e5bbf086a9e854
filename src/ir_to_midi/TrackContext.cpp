#include "TrackContext.h"

#include "diagnostics/Exceptions.h"

#include <algorithm>

namespace TONARC::IR2MIDI {

using Message::MessageID;
using Message::MessageKind;

// A time out of range is reported as such, also at the event limit.
void TrackContext::ThrowPlacementError(std::int64_t time) const {
    CheckedTime(time, Limits->SourceName);
    throw Exceptions::MessageException({MessageKind::Error,
                                        MessageID::TooManyEvents,
                                        Limits->SourceName,
                                        {0, 0},
                                        {std::to_string(MaxEvents)}});
}

std::size_t TrackContext::PlaceNotesAndRests(const IR::ElementList& events, std::size_t i,
                                             std::uint32_t channel) {
    // A few dozen elements at a time, so that an element that stops the step costs no more
    // than a look at the elements after it.
    const auto [end, notes] = events.NotesAndRestsFrom(i, 64);
    if (notes > (MaxEvents - Limits->PlacedEvents) / 2) {
        return i;
    }
    std::vector<MIDI::TrackEvent>& placed = Track.Events;
    const std::size_t size = placed.size();
    if (placed.capacity() - size < 2 * notes) {
        // Grown as appending one by one would grow it.
        placed.reserve(std::max(size + 2 * notes, 2 * placed.capacity()));
    }
    placed.resize(size + 2 * notes);
    MIDI::TrackEvent* next = placed.data() + size;
    const std::int64_t base = BaseTime;
    std::int32_t endTime = EndTime;
    const std::size_t stop = events.VisitNotesAndRests(
        i, end,
        [&](const IR::ElementList::NoteFields& note) {
            const std::uint32_t key = note.Name + 12 * note.Octave;
            const std::int64_t on = base + note.Time;
            const std::int64_t relativeOff = std::int64_t{note.Time} + note.Duration;
            const std::int64_t off = base + relativeOff;
            if (note.Name >= 12 || note.Octave > 10 || key > 0x7F || !InRange(on) ||
                !InRange(relativeOff) || !InRange(off)) {
                return false;
            }
            next[0] = MIDI::TrackEvent::InPlace(static_cast<std::int32_t>(on), NoteOnKind, channel,
                                                key, note.OnVelocity);
            next[1] = MIDI::TrackEvent::InPlace(static_cast<std::int32_t>(off), NoteOffKind,
                                                channel, key, note.OffVelocity);
            next += 2;
            endTime = static_cast<std::int32_t>(off);
            return true;
        },
        [&](std::int32_t time, std::int32_t duration) {
            const std::int64_t length = std::int64_t{time} + duration;
            if (!InRange(length) || !InRange(base + length)) {
                return false;
            }
            endTime = static_cast<std::int32_t>(base + length);
            return true;
        });
    const auto count = static_cast<std::size_t>(next - (placed.data() + size));
    placed.resize(size + count);
    Limits->PlacedEvents += count;
    EndTime = endTime;
    return stop;
}

namespace {
constexpr std::size_t MetaKind =
    MIDI::Detail::IndexOf<MIDI::MetaEvent>(static_cast<const MIDI::MIDIEvent*>(nullptr));
} // namespace

void TrackContext::ApplySwing() {
    for (std::size_t change = 0; change < SwingChanges.size(); ++change) {
        const SwingGrid& grid = SwingChanges[change].Grid;
        const std::size_t end = change + 1 < SwingChanges.size()
                                    ? SwingChanges[change + 1].FirstEvent
                                    : Track.Events.size();
        for (std::size_t i = SwingChanges[change].FirstEvent; i < end; ++i) {
            MIDI::TrackEvent& event = Track.Events[i];
            if (Track.KindOf(event) != MetaKind) {
                event.Time = CheckedTime(grid.Place(event.Time), Limits->SourceName);
            }
        }
    }
    SwingChanges.clear();
}

} // namespace TONARC::IR2MIDI
