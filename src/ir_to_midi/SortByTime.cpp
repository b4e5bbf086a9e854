#include "SortByTime.h"

#include "memory/HugePages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace TONARC::IR2MIDI {

namespace {

bool ByTime(const MIDI::TrackEvent& a, const MIDI::TrackEvent& b) { return a.Time < b.Time; }

constexpr unsigned DigitBits = 11;
constexpr std::uint32_t DigitMask = (1u << DigitBits) - 1;

// The time with its sign bit flipped, so that unsigned order is signed order.
std::uint32_t Key(const MIDI::TrackEvent& event) {
    return static_cast<std::uint32_t>(event.Time) ^ 0x80000000u;
}

} // namespace

// A least-significant-digit radix sort on the time, which is stable, so events of one tick
// stay in placing order. The events are small and are moved themselves, through one buffer.
void SortByTime(std::vector<MIDI::TrackEvent>& events) {
    if (std::is_sorted(events.begin(), events.end(), ByTime)) {
        return;
    }
    std::vector<MIDI::TrackEvent> buffer;
    buffer.reserve(events.size() + 1);
    Memory::AdviseHugePagesFor(buffer);
    buffer.resize(events.size());
    for (unsigned shift = 0; shift < 32; shift += DigitBits) {
        std::array<std::size_t, DigitMask + 1> counts{};
        for (const auto& event : events) {
            ++counts[(Key(event) >> shift) & DigitMask];
        }
        // A digit that is the same in every event moves nothing.
        if (counts[(Key(events[0]) >> shift) & DigitMask] == events.size()) {
            continue;
        }
        std::size_t position = 0;
        for (auto& count : counts) {
            position += std::exchange(count, position);
        }
        for (const auto& event : events) {
            buffer[counts[(Key(event) >> shift) & DigitMask]++] = event;
        }
        events.swap(buffer);
    }
}

void SortByTime(std::vector<MIDI::TrackEvent>& events,
                std::vector<Message::SourceLocation>& origins) {
    if (origins.size() != events.size()) {
        throw std::invalid_argument("SortByTime() : one origin per event expected");
    }
    if (std::is_sorted(events.begin(), events.end(), ByTime)) {
        return;
    }
    std::vector<std::size_t> order(events.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&events](std::size_t a, std::size_t b) {
        return events[a].Time < events[b].Time;
    });
    std::vector<MIDI::TrackEvent> sortedEvents;
    std::vector<Message::SourceLocation> sortedOrigins;
    sortedEvents.reserve(events.size() + 1);
    sortedOrigins.reserve(events.size() + 1);
    for (const std::size_t i : order) {
        sortedEvents.push_back(std::move(events[i]));
        sortedOrigins.push_back(origins[i]);
    }
    events = std::move(sortedEvents);
    origins = std::move(sortedOrigins);
}

} // namespace TONARC::IR2MIDI
