#pragma once

#include <cstdint>

namespace TONARC::IR2MIDI {

/// Where a track's events land when it swings: within each pair of eighths (or sixteenths),
/// counted from tick 0, the first half of the pair is stretched over Percent % of it and the
/// second half squeezed into the rest. 50 is straight.
struct SwingGrid {
    std::int32_t Percent = 50;
    /// 960 ticks for a pair of eighths, 480 for a pair of sixteenths.
    std::int32_t PairLength = 960;

    /// The swung tick; never earlier than time, and in the same order as the times.
    std::int64_t Place(std::int64_t time) const { return Percent == 50 ? time : PlaceSwung(time); }

  private:
    std::int64_t PlaceSwung(std::int64_t time) const;
};

} // namespace TONARC::IR2MIDI
