#include "events/NotePairs.h"

#include <gtest/gtest.h>

namespace TONARC::Events {
namespace {

PlacedEvent On(std::int64_t tick, int key, std::uint64_t line, int velocity = 72) {
    return {tick, MIDI::NoteOnEvent{0, {key, 0}, velocity}, {line, 0}};
}
PlacedEvent Off(std::int64_t tick, int key, std::uint64_t line) {
    return {tick, MIDI::NoteOffEvent{0, {key, 0}, 100}, {line, 0}};
}

// Two notes of one key overlap: each note-off ends the note of its own source, even when
// the later note ends first; without a matching source the earliest note ends; a note-on
// with velocity 0 ends a note; an unmatched note-off ends nothing.
TEST(NotePairsTest, ANoteOffEndsTheNoteOfItsSource) {
    const PlacedTrack track{On(0, 60, 1),   On(10, 60, 2),
                            Off(20, 60, 2), Off(30, 60, 1),
                            On(40, 62, 3),  Off(50, 62, 4),
                            On(60, 64, 5),  On(70, 64, 5, 0),
                            Off(80, 65, 6), {90, MIDI::MetaEvent{}, {}}};
    EXPECT_EQ(PairNotes(track),
              (std::vector<std::size_t>{3, 2, 1, 0, 5, 4, 7, 6, NoPartner, NoPartner}));
}

} // namespace
} // namespace TONARC::Events
