#include "SortByTime.h"

#include "memory/HugePages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace TONARC::IR2MIDI {

namespace {

bool ByTime(const MIDI::TrackEvent& a, const MIDI::TrackEvent& b) { return a.Time < b.Time; }

constexpr unsigned DigitBits = 11;
constexpr std::uint64_t DigitMask = (1u << DigitBits) - 1;

// Each key holds the time, its sign bit flipped so that unsigned order is signed order, in
// the upper half and the event's index in the lower half. A least-significant-digit radix
// sort on the upper half is stable, and the keys start in index order, so events of one
// tick stay in placing order.
std::vector<std::uint64_t> SortedKeys(const std::vector<MIDI::TrackEvent>& events) {
    std::vector<std::uint64_t> keys;
    keys.reserve(events.size());
    Memory::AdviseHugePagesFor(keys);
    keys.resize(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto time = static_cast<std::uint32_t>(events[i].Time) ^ 0x80000000u;
        keys[i] = (std::uint64_t{time} << 32) | i;
    }
    std::vector<std::uint64_t> buffer;
    buffer.reserve(keys.size());
    Memory::AdviseHugePagesFor(buffer);
    buffer.resize(keys.size());
    for (unsigned shift = 32; shift < 64; shift += DigitBits) {
        std::array<std::size_t, DigitMask + 1> counts{};
        for (const auto key : keys) {
            ++counts[(key >> shift) & DigitMask];
        }
        // A digit that is the same in every key moves nothing.
        if (counts[(keys[0] >> shift) & DigitMask] == keys.size()) {
            continue;
        }
        std::size_t position = 0;
        for (auto& count : counts) {
            position += std::exchange(count, position);
        }
        for (const auto key : keys) {
            buffer[counts[(key >> shift) & DigitMask]++] = key;
        }
        keys.swap(buffer);
    }
    return keys;
}

} // namespace

void SortByTime(std::vector<MIDI::TrackEvent>& events) {
    if (std::is_sorted(events.begin(), events.end(), ByTime)) {
        return;
    }
    if (events.size() > std::numeric_limits<std::uint32_t>::max()) {
        std::stable_sort(events.begin(), events.end(), ByTime);
        return;
    }
    // The keys come in sorted order, so the events are read through them: their reads are
    // scattered, and fetching a few ahead keeps the memory busy instead of waiting on each.
    const std::vector<std::uint64_t> keys = SortedKeys(events);
    constexpr std::size_t Ahead = 8;
    std::vector<MIDI::TrackEvent> sorted;
    sorted.reserve(events.size() + 1);
    Memory::AdviseHugePagesFor(sorted);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (k + Ahead < keys.size()) {
            __builtin_prefetch(&events[keys[k + Ahead] & 0xFFFFFFFFu]);
        }
        sorted.push_back(std::move(events[keys[k] & 0xFFFFFFFFu]));
    }
    events = std::move(sorted);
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
