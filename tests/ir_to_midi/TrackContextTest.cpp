/*
 * Exercises the placing of events on a track relative to a base tick. Contexts refer to one
 * PlacementLimits object, so its count runs on across tracks while end time and stored events stay
 * with the context. Refusals arrive as a MessageException, which ExpectMessage checks field by
 * field.
 */
#include "ir_to_midi/TrackContext.h"

#include "diagnostics/Exceptions.h"

#include <gtest/gtest.h>

namespace TONARC::IR2MIDI {
namespace {

MIDI::MIDIEvent NoteOn() { return MIDI::NoteOnEvent{0, {0, 5}, 100}; }

TEST(TrackContextTest, AddEventSetsTheEndTimeEvenBackwards) {
    PlacementLimits limits{"song.txt"};
    TrackContext context(100, limits);
    context.AddEvent(500, NoteOn());
    // The offset counts from the base, not from the previous end: 100 + 500 = 600, then 100 + 20 =
    // 120, so events can be stored out of time order.
    context.AddEvent(20, NoteOn());
    EXPECT_EQ(context.EndTime, 120);
    EXPECT_EQ(context.BaseTime, 100);
    ASSERT_EQ(context.Track.Events.size(), 2u);
    EXPECT_EQ(context.Track.Events[0].Time, 600);
    EXPECT_EQ(context.Track.Events[1].Time, 120);
    EXPECT_EQ(limits.PlacedEvents, 2u);
}

void ExpectMessage(const std::function<void()>& place, Message::MessageID id,
                   const std::string& arg) {
    try {
        place();
        FAIL() << "no exception";
    } catch (const Exceptions::MessageException& e) {
        EXPECT_EQ(e.GetItem().ID, id);
        EXPECT_EQ(e.GetItem().Kind, Message::MessageKind::Error);
        EXPECT_EQ(e.GetItem().Name, "song.txt");
        EXPECT_EQ(e.GetItem().Location, (Message::SourceLocation{0, 0}));
        EXPECT_EQ(e.GetItem().Args, std::vector<std::string>{arg});
    }
}

// The count is shared by every track, and the refused event is not stored.
TEST(TrackContextTest, EventPastTheLimitIsRefusedBeforeItIsStored) {
    // Starts one short of the limit, so the first track takes the last free place.
    PlacementLimits limits{"song.txt", MaxEvents - 1};
    TrackContext first(0, limits);
    TrackContext second(0, limits);
    first.AddEvent(0, NoteOn());
    ExpectMessage([&] { second.AddEvent(0, NoteOn()); }, Message::MessageID::TooManyEvents,
                  "16777216");
    EXPECT_TRUE(second.Track.Events.empty());
    EXPECT_EQ(limits.PlacedEvents, MaxEvents);
}

TEST(TrackContextTest, TimePastTheLastTickIsRefused) {
    PlacementLimits limits{"song.txt"};
    TrackContext context(2147483000, limits);
    // 2147483000 + 647 is exactly the largest 32-bit tick; one more would overflow.
    context.AddEvent(647, NoteOn());
    EXPECT_EQ(context.EndTime, 2147483647);
    ExpectMessage([&] { context.AddEvent(648, NoteOn()); }, Message::MessageID::TimeOutOfRange,
                  "2147483647");
    EXPECT_EQ(context.Track.Events.size(), 1u);
}

} // namespace
} // namespace TONARC::IR2MIDI
