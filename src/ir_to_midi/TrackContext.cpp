/*
 * Places runs of notes and rests in bulk, reports placing errors and applies swing to a track.
 * PlaceNotesAndRests stops at an element it can't place and leaves it to the caller, so errors
 * arise in AddEvent, which calls ThrowPlacementError. ApplySwing has to run while Track.Events is
 * still in placing order, since SwingChanges refers to events by index; sorting first would put
 * events on the wrong grid.
 */
#include "TrackContext.h"

#include "diagnostics/Exceptions.h"

#include <algorithm>

namespace TONARC::IR2MIDI {

using Message::MessageID;
using Message::MessageKind;

// A time out of range is reported as such, also at the event limit.
void TrackContext::ThrowPlacementError(std::int64_t time) const {
    // Called only for its throw: getting past it means the time is fine and the event limit was
    // the cause.
    CheckedTime(time, Limits->SourceName);
    throw Exceptions::MessageException({MessageKind::Error,
                                        MessageID::TooManyEvents,
                                        Limits->SourceName,
                                        {0, 0},
                                        {std::to_string(MaxEvents)}});
}

namespace {

constexpr std::uint8_t NoKey = 0xFF;

// Per name (bits 3..0) and octave (bits 7..4) of a note held in the IR, the key a MIDI event
// holds in place and gives back as that name and octave: names 0..11, octaves 0..10, keys up
// to 127. NoKey for any other.
struct KeyTable {
    std::uint8_t Keys[256];
    constexpr KeyTable() : Keys() {
        for (unsigned pitch = 0; pitch < 256; ++pitch) {
            const unsigned name = pitch & 0x0F;
            const unsigned octave = pitch >> 4;
            // Pitch 0x50 is name 0 in octave 5, key 60; 0xA7 gives 127, while 0xA8 would give 128
            // and becomes NoKey.
            const unsigned key = name + 12 * octave;
            Keys[pitch] =
                name < 12 && octave <= 10 && key <= 0x7F ? static_cast<std::uint8_t>(key) : NoKey;
        }
    }
};
constexpr KeyTable PlainKeys;

// The time plus 2^31 has no bit above 31 exactly when the time lies in the signed 32-bit range,
// so several times are checked with one test.
constexpr std::int64_t Offset = std::int64_t{1} << 31;
// The one-test range check holds only for these limits, so changing either must stop the build.
static_assert(MinTime == -Offset && MaxTime == Offset - 1);

} // namespace

std::size_t TrackContext::PlaceNotesAndRests(const IR::ElementList& events, std::size_t i,
                                             std::uint32_t channel) {
    std::vector<MIDI::TrackEvent>& placed = Track.Events;
    const std::int64_t base = BaseTime;
    std::int32_t endTime = EndTime;
    // A note takes two events: with 5 left, 2 notes fit and the third ends the run.
    const std::uint64_t mostNotes = (MaxEvents - Limits->PlacedEvents) / 2;
    std::uint64_t notes = 0;
    // Kind and channel are packed once; each note then only ORs in its key from bit 8 and its
    // velocity from bit 16.
    const std::uint32_t offStatus =
        MIDI::TrackEvent::InPlace(0, NoteOffKind, channel, 0, 0).Packed();
    const std::uint32_t onStatus = MIDI::TrackEvent::InPlace(0, NoteOnKind, channel, 0, 0).Packed();
    const std::size_t stop = events.VisitNotesAndRests(
        i,
        [&](const IR::ElementList::NoteFields& note) {
            const std::uint32_t key = PlainKeys.Keys[note.Pitch];
            const std::int64_t on = base + note.Time;
            // Tested apart from off, because a negative base can hide an overflow: base -10 and
            // relativeOff 2^31 + 5 give 2^31 - 5, which fits.
            const std::int64_t relativeOff = std::int64_t{note.Time} + note.Duration;
            const std::int64_t off = base + relativeOff;
            const auto outside = static_cast<std::uint64_t>((on + Offset) | (relativeOff + Offset) |
                                                            (off + Offset)) >>
                                 32;
            // Decided before either event is appended, so a note is never left half placed.
            if (key == NoKey || outside != 0 || notes == mostNotes) {
                return false;
            }
            ++notes;
            const std::uint32_t bytes = key << 8;
            placed.push_back(MIDI::TrackEvent::FromPacked(
                static_cast<std::int32_t>(on), onStatus | bytes | note.OnVelocity << 16));
            placed.push_back(MIDI::TrackEvent::FromPacked(
                static_cast<std::int32_t>(off), offStatus | bytes | note.OffVelocity << 16));
            endTime = static_cast<std::int32_t>(off);
            return true;
        },
        [&](std::int32_t time, std::int32_t duration) {
            const std::int64_t length = std::int64_t{time} + duration;
            // A rest adds no event and only moves the end time.
            if (!InTimeRange(length) || !InTimeRange(base + length)) {
                return false;
            }
            endTime = static_cast<std::int32_t>(base + length);
            return true;
        });
    Limits->PlacedEvents += 2 * notes;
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
        // A change governs the events up to the next change's FirstEvent; those before the first
        // change stay straight.
        const std::size_t end = change + 1 < SwingChanges.size()
                                    ? SwingChanges[change + 1].FirstEvent
                                    : Track.Events.size();
        for (std::size_t i = SwingChanges[change].FirstEvent; i < end; ++i) {
            MIDI::TrackEvent& event = Track.Events[i];
            if (Track.KindOf(event) != MetaKind) {
                // With Percent 66 and PairLength 960, an event at tick 480 moves to 634.
                event.Time = CheckedTime(grid.Place(event.Time), Limits->SourceName);
            }
        }
    }
    // Without this, a second call would swing the moved times again.
    SwingChanges.clear();
}

} // namespace TONARC::IR2MIDI
