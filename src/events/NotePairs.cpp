/*
 * Matches note-ons with the events that end them in one pass over a track. Indexes of notes still
 * sounding wait in a queue per channel and key, and an ending event takes one out and links both
 * ways.
 */
#include "NotePairs.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <variant>

namespace TONARC::Events {

std::vector<std::size_t> PairNotes(const PlacedTrack& track) {
    std::vector<std::size_t> partners(track.size(), NoPartner);
    std::map<std::pair<std::int32_t, std::int32_t>, std::deque<std::size_t>> sounding;
    for (std::size_t i = 0; i < track.size(); ++i) {
        const auto& event = track[i].Event;
        const auto* on = std::get_if<MIDI::NoteOnEvent>(&event);
        const auto* off = std::get_if<MIDI::NoteOffEvent>(&event);
        // Velocity 0 falls through to be treated as an ending.
        if (on != nullptr && on->Velocity != 0) {
            sounding[{on->Channel, on->Note.Key()}].push_back(i);
            continue;
        }
        if (on == nullptr && off == nullptr) {
            continue;
        }
        const auto key = on != nullptr ? std::make_pair(on->Channel, on->Note.Key())
                                       : std::make_pair(off->Channel, off->Note.Key());
        auto found = sounding.find(key);
        // An ending with nothing to end keeps NoPartner; a queue may be left empty after its last
        // note is taken.
        if (found == sounding.end() || found->second.empty()) {
            continue;
        }
        auto& queue = found->second;
        const auto& origin = track[i].Origin;
        auto same = std::find_if(queue.begin(), queue.end(),
                                 [&](std::size_t start) { return track[start].Origin == origin; });
        if (same == queue.end()) {
            // No sounding note shares the origin, so the oldest is ended.
            same = queue.begin();
        }
        partners[*same] = i;
        partners[i] = *same;
        queue.erase(same);
    }
    return partners;
}

} // namespace TONARC::Events
