#include "events/PlayFrom.h"
#include "events/EventText.h"

#include <gtest/gtest.h>

#include <string>

namespace TONARC::Events {
namespace {

using Lines = std::vector<std::string>;

PlacedEvent On(std::int64_t tick, int key, std::uint64_t line, std::uint64_t column) {
    return {tick, MIDI::NoteOnEvent{0, {key, 0}, 72}, {line, column}};
}
PlacedEvent Off(std::int64_t tick, int key, std::uint64_t line, std::uint64_t column) {
    return {tick, MIDI::NoteOffEvent{0, {key, 0}, 100}, {line, column}};
}
PlacedEvent Tempo(std::int64_t tick, std::uint8_t high, std::uint64_t line) {
    return {tick, MIDI::MetaEvent{MIDI::MetaEventType::SetTempo, {high, 0, 0}}, {line, 0}};
}
PlacedEvent Program(std::int64_t tick, int program, std::uint64_t line) {
    return {tick, MIDI::ProgramChangeEvent{0, program}, {line, 0}};
}
PlacedEvent Controller(std::int64_t tick, int control, int value) {
    return {tick,
            MIDI::ControlChangeEvent{0, static_cast<MIDI::ControlChangeNumber>(control), value},
            {}};
}
PlacedEvent End(std::int64_t tick) {
    return {tick, MIDI::MetaEvent{MIDI::MetaEventType::EndOfTrack, {}}, {}};
}

Lines Describe(const PlacedTrack& track) {
    Lines lines;
    for (const auto& e : track) {
        lines.push_back(std::to_string(e.Tick) + " " + DescribeEvent(e.Event) + " @" +
                        std::to_string(e.Origin.Line));
    }
    return lines;
}

// The last tempo, program and value of each controller before the point come first, at 0,
// in the order they were set; a tempo set again at the point itself needs no earlier one;
// notes before the point go with their note-offs, also one that is still sounding; a pitch
// bend set at the point stays where it is.
TEST(PlayFromTest, SettingsInForceAreMovedToTheStartAndEarlierNotesGo) {
    const std::vector<PlacedTrack> tracks{{Tempo(0, 1, 1),
                                           Program(0, 40, 2),
                                           Controller(0, 7, 100),
                                           On(0, 60, 5, 4),
                                           Controller(10, 10, 20),
                                           Program(20, 41, 3),
                                           Controller(30, 7, 90),
                                           On(90, 62, 6, 4),
                                           Off(100, 60, 5, 4),
                                           Tempo(100, 2, 7),
                                           On(100, 64, 8, 4),
                                           {100, MIDI::PitchBendEvent{0, 9000}, {}},
                                           Off(150, 62, 6, 4),
                                           Off(190, 64, 8, 4),
                                           End(240)},
                                          {End(50)}};
    const auto result = PlayFrom(tracks, 100);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(Describe(result[0]), (Lines{"0 controller 10 pan = 20 @0", "0 program 41 @3",
                                          "0 controller 7 volume = 90 @0", "0 tempo 457.76 bpm @7",
                                          "0 note-on E5 (64) @8", "0 pitch bend +808 (9000) @0",
                                          "90 note-off E5 (64) @8", "140 end of track @0"}));
    EXPECT_EQ(Describe(result[1]), (Lines{"50 end of track @0"}));
}

// The note of the first source position at or after the point counts, the first time it is
// played, even when a note further on in the source is played earlier.
TEST(PlayFromTest, TheFirstNoteFromAPositionIsTheOneWrittenThere) {
    const std::vector<PlacedTrack> tracks{{On(0, 60, 9, 4), Off(10, 60, 9, 4), On(500, 62, 3, 8),
                                           Off(510, 62, 3, 8), On(700, 64, 3, 4),
                                           Off(710, 64, 3, 4), On(900, 62, 3, 8), End(960)},
                                          {On(300, 62, 3, 8), End(400)}};
    const std::string text = "\n\nphrase A { C D; }\n";
    const SourceMapping::ColumnCounter columns(text);
    const std::tuple<std::uint64_t, std::uint64_t, std::optional<std::int64_t>> Cases[] = {
        {1, 1, 700}, {3, 5, 700}, {3, 6, 300},          {3, 9, 300},
        {3, 10, 0},  {9, 5, 0},   {9, 6, std::nullopt}, {10, 1, std::nullopt}};
    for (const auto& [line, column, tick] : Cases) {
        EXPECT_EQ(FindFirstNoteFrom(tracks, line, column, columns), tick) << line << ":" << column;
    }
}

} // namespace
} // namespace TONARC::Events
