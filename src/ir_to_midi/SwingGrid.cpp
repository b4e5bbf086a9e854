#include "SwingGrid.h"

namespace TONARC::IR2MIDI {

namespace {

// The nearest whole number to numerator / denominator, halves rounded up; both positive or
// the numerator 0.
std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator) {
    return (2 * numerator + denominator) / (2 * denominator);
}

} // namespace

std::int64_t SwingGrid::PlaceSwung(std::int64_t time) const {
    const std::int64_t pair = PairLength;
    const std::int64_t half = pair / 2;
    const std::int64_t longPart = RoundedQuotient(pair * Percent, 100);
    std::int64_t offset = time % pair;
    if (offset < 0) {
        offset += pair;
    }
    const std::int64_t start = time - offset;
    if (offset < half) {
        return start + RoundedQuotient(offset * longPart, half);
    }
    return start + longPart + RoundedQuotient((offset - half) * (pair - longPart), pair - half);
}

} // namespace TONARC::IR2MIDI
