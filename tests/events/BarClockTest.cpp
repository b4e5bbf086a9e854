/*
 * Checks the conversion between absolute ticks and bar, beat and tick, in both directions. Each
 * test builds a BarClock from placed tracks at 960 ticks per quarter note, and the helper At turns
 * a position into text such as "2:3:5". Bars and beats count from 1, ticks from 0.
 */
#include "events/BarClock.h"

#include <gtest/gtest.h>

#include <string>

namespace TONARC::Events {
namespace {

// The denominator is given as a power of two: 2 stands for quarters, 3 for eighths.
PlacedEvent Meter(std::int64_t tick, std::uint8_t numerator, std::uint8_t denominatorPower) {
    return {tick,
            MIDI::MetaEvent{static_cast<MIDI::MetaEventType>(0x58),
                            {numerator, denominatorPower, 24, 8}},
            {}};
}

std::string At(const BarClock& clock, std::int64_t tick) {
    const BarPosition p = clock.At(tick);
    return std::to_string(p.Bar) + ":" + std::to_string(p.Beat) + ":" + std::to_string(p.Tick);
}

TEST(BarClockTest, FourFourHoldsWithoutAMeter) {
    const BarClock clock({{}}, 960);
    EXPECT_EQ(At(clock, 0), "1:1:0");
    EXPECT_EQ(At(clock, 959), "1:1:959");
    EXPECT_EQ(At(clock, 3840 + 960 * 2 + 5), "2:3:5");
    EXPECT_EQ(clock.BarStart(1), 0);
    EXPECT_EQ(clock.BarStart(3), 7680);
}

// 3/4 from bar 2; 6/8 set in the middle of bar 3, which ends there, so bar 4 starts at the
// change; a second meter at the same tick replaces the first; a meter on another track counts.
TEST(BarClockTest, BarsFollowTheMetersInForce) {
    // A 3/4 bar takes 2880 ticks, so bar 3 starts at 6720 and is cut short at 7680. A 6/8 bar has
    // beats of 480 and ends at 10560, where 5/4 bars of 4800 begin.
    const std::vector<PlacedTrack> tracks{
        {Meter(3840, 3, 2), Meter(3840 + 2880 + 960, 6, 3)},
        {Meter(3840 + 2880 + 960 + 2880, 2, 2), Meter(3840 + 2880 + 960 + 2880, 5, 2)}};
    const BarClock clock(tracks, 960);
    const std::pair<std::int64_t, const char*> Cases[] = {
        {3839, "1:4:959"},      {3840, "2:1:0"},
        {3840 + 2880, "3:1:0"}, {3840 + 2880 + 959, "3:1:959"},
        {7680, "4:1:0"},        {7680 + 480 * 5 + 7, "4:6:7"},
        {10560, "5:1:0"},       {10560 + 960 * 5, "6:1:0"}};
    for (const auto& [tick, position] : Cases) {
        EXPECT_EQ(At(clock, tick), position) << tick;
    }
    const std::pair<std::uint64_t, std::int64_t> Starts[] = {
        {2, 3840}, {3, 6720}, {4, 7680}, {5, 10560}, {7, 10560 + 2 * 4800}};
    for (const auto& [bar, tick] : Starts) {
        EXPECT_EQ(clock.BarStart(bar), tick) << bar;
    }
}

// No beats in a bar, or beats of 3840 / 2^20 ticks, less than one: 4/4 stays in force and bar 2
// starts at 3840.
TEST(BarClockTest, MetersThatCannotBeCountedAreLeftOut) {
    const BarClock clock({{Meter(0, 0, 2), Meter(0, 3, 20)}}, 960);
    EXPECT_EQ(At(clock, 3840), "2:1:0");
}

} // namespace
} // namespace TONARC::Events
