/*
 * Builds a table of meters from the time signatures of all tracks and answers bar and tick
 * questions from it. The constructor gathers the usable changes, sorts them by tick and gives each
 * the number of its first bar. At searches the table by tick and BarStart by bar number, then both
 * count on from the meter found.
 */
#include "BarClock.h"

#include <algorithm>
#include <variant>

namespace TONARC::Events {

namespace {

struct MeterChange {
    std::int64_t Tick;
    std::int64_t BarTicks;
    std::int64_t BeatTicks;
};

} // namespace

BarClock::BarClock(const std::vector<PlacedTrack>& tracks, std::int32_t division) {
    const std::int64_t quarter = division > 0 ? division : 960;
    std::vector<MeterChange> changes;
    for (const auto& track : tracks) {
        for (const auto& event : track) {
            const auto* meta = std::get_if<MIDI::MetaEvent>(&event.Event);
            if (meta == nullptr || meta->Type != MIDI::MetaEventType::TimeSignature ||
                meta->Data.size() < 2 || meta->Data[1] > 16) {
                continue;
            }
            // The denominator is a power of two; a beat shorter than a tick is no meter.
            const std::int64_t beat = quarter * 4 >> meta->Data[1];
            // With 960 ticks to a quarter, 6/8 has a beat of 3840 >> 3 = 480 ticks and a bar of
            // 2880. Zero for either would later be a divisor.
            if (meta->Data[0] == 0 || beat == 0) {
                continue;
            }
            changes.push_back({event.Tick, beat * meta->Data[0], beat});
        }
    }
    // A stable sort keeps track order within a tick, so the last track's signature wins there.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const MeterChange& a, const MeterChange& b) { return a.Tick < b.Tick; });
    Meters.push_back({0, 1, quarter * 4, quarter});
    for (const auto& change : changes) {
        const Meter& last = Meters.back();
        if (change.Tick == last.Tick) {
            Meters.back() = {last.Tick, last.FirstBar, change.BarTicks, change.BeatTicks};
            continue;
        }
        const std::int64_t offset = change.Tick - last.Tick;
        const std::uint64_t bars = static_cast<std::uint64_t>(offset / last.BarTicks);
        const bool midBar = offset % last.BarTicks != 0;
        // In 4/4 with bars of 1920 ticks, a change at tick 4800 is two and a half bars in, so it
        // starts bar 1 + 2 + 1 = 4.
        Meters.push_back({change.Tick, last.FirstBar + bars + (midBar ? 1 : 0), change.BarTicks,
                          change.BeatTicks});
    }
}

BarPosition BarClock::At(std::int64_t tick) const {
    auto meter = std::upper_bound(Meters.begin(), Meters.end(), tick,
                                  [](std::int64_t t, const Meter& m) { return t < m.Tick; });
    const Meter& m = meter == Meters.begin() ? Meters.front() : *(meter - 1);
    const std::int64_t offset = std::max<std::int64_t>(tick - m.Tick, 0);
    const std::int64_t within = offset % m.BarTicks;
    return {m.FirstBar + static_cast<std::uint64_t>(offset / m.BarTicks),
            static_cast<std::uint64_t>(within / m.BeatTicks) + 1, within % m.BeatTicks};
}

std::int64_t BarClock::BarStart(std::uint64_t bar) const {
    auto meter = std::upper_bound(Meters.begin(), Meters.end(), bar,
                                  [](std::uint64_t b, const Meter& m) { return b < m.FirstBar; });
    const Meter& m = meter == Meters.begin() ? Meters.front() : *(meter - 1);
    // Bar 0 gives the start of bar 1, since the unsigned subtraction would wrap.
    const std::uint64_t bars = bar > m.FirstBar ? bar - m.FirstBar : 0;
    return m.Tick + static_cast<std::int64_t>(bars) * m.BarTicks;
}

} // namespace TONARC::Events
