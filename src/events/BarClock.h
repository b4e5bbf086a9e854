#pragma once

#include "PlacedEvent.h"

#include <cstdint>
#include <vector>

namespace TONARC::Events {

/// A tick counted in bars and beats, each from 1, and ticks into the beat, from 0.
struct BarPosition {
    std::uint64_t Bar = 1;
    std::uint64_t Beat = 1;
    std::int64_t Tick = 0;
};

/// Counts bars by the time-signature meta events of a file, on any track; 4/4 holds before
/// the first. A meter that changes in the middle of a bar ends that bar early: the new meter's
/// first bar starts where it is set.
class BarClock {
  public:
    BarClock(const std::vector<PlacedTrack>& tracks, std::int32_t division);

    BarPosition At(std::int64_t tick) const;
    /// The tick at which bar (from 1) starts.
    std::int64_t BarStart(std::uint64_t bar) const;

  private:
    struct Meter {
        std::int64_t Tick;
        std::uint64_t FirstBar;
        std::int64_t BarTicks;
        std::int64_t BeatTicks;
    };
    std::vector<Meter> Meters;
};

} // namespace TONARC::Events
