#include "ir_to_midi/SortByTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace TONARC::IR2MIDI {
namespace {

// Every event carries its placing index, in the fields of a controller event held in place or as
// SysEx data held out of line, so the comparison sees both the order and that the payloads moved
// intact.
MIDI::MIDITrack Track(const std::vector<std::int32_t>& times) {
    MIDI::MIDITrack track;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const auto id = static_cast<std::int32_t>(i);
        if (i % 3 == 0) {
            track.Append(times[i], MIDI::SysExEvent{{static_cast<std::uint8_t>(i),
                                                     static_cast<std::uint8_t>(i >> 8),
                                                     static_cast<std::uint8_t>(i >> 16)}});
        } else {
            track.Append(times[i], MIDI::ControlChangeEvent{
                                       id >> 14, static_cast<MIDI::ControlChangeNumber>(id & 0x7F),
                                       (id >> 7) & 0x7F});
        }
    }
    return track;
}

std::vector<std::pair<std::int32_t, std::int64_t>>
Summary(const MIDI::MIDITrack& track, const std::vector<MIDI::TrackEvent>& events) {
    std::vector<std::pair<std::int32_t, std::int64_t>> summary;
    for (const auto& event : events) {
        const MIDI::MIDIEvent decoded = track.Decode(event);
        if (const auto* sysEx = std::get_if<MIDI::SysExEvent>(&decoded)) {
            const auto& d = sysEx->Data;
            summary.emplace_back(event.Time, -(d.at(0) | d.at(1) << 8 | d.at(2) << 16) - 1);
        } else {
            const auto& e = std::get<MIDI::ControlChangeEvent>(decoded);
            summary.emplace_back(event.Time, e.Channel << 14 | e.Value << 7 |
                                                 static_cast<std::int32_t>(e.Control));
        }
    }
    return summary;
}

void ExpectStableSortResult(const std::vector<std::int32_t>& times) {
    MIDI::MIDITrack track = Track(times);
    auto expected = track.Events;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.Time < b.Time; });
    SortByTime(track.Events);
    EXPECT_EQ(Summary(track, track.Events), Summary(track, expected));
}

TEST(SortByTimeTest, GivesTheResultOfAStableSort) {
    ExpectStableSortResult({});
    ExpectStableSortResult({5});
    ExpectStableSortResult({960, 0, 960, 0, 1920, 960});
    ExpectStableSortResult({0, -1, 2147483647, -2147483647 - 1, 0, -1});

    std::mt19937 random(12345);
    // Few distinct ticks (many ties, one digit), times of a long piece (two digits) and the
    // whole 32-bit range (every digit and the sign).
    const std::pair<std::int32_t, std::int32_t> Ranges[] = {
        {0, 7}, {0, 50000000}, {-2147483647 - 1, 2147483647}};
    for (const auto& [low, high] : Ranges) {
        SCOPED_TRACE(high);
        std::uniform_int_distribution<std::int32_t> time(low, high);
        std::vector<std::int32_t> times(20000);
        for (auto& t : times) {
            t = time(random);
        }
        ExpectStableSortResult(times);
    }
}

} // namespace
} // namespace TONARC::IR2MIDI
