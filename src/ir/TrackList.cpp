/*
 * Keeps the attributes of a track list, its tracks and their items apart from the tracks, in one
 * Extra allocated when the first of them is set. A track refers to its entry by a number one above
 * its place in Tracks, with 0 for none, and an item's attributes are found in that entry by binary
 * search. Lookups that find nothing return one shared empty list, and setting an empty list where
 * nothing is held allocates nothing.
 */
#include "TrackList.h"

#include <algorithm>

namespace TONARC::IR {

namespace {

const AST::AttributeList NoAttributes;

bool Before(const std::pair<std::uint32_t, AST::AttributeList>& entry, std::uint32_t item) {
    return entry.first < item;
}

} // namespace

// Extra is copied whole and in order, so a track's AttributesIndex means the same in both lists.
TrackList::TrackList(const TrackList& other)
    : FirstTrack(other.FirstTrack), TrackCount(other.TrackCount),
      Attributed(other.Attributed ? std::make_unique<Extra>(*other.Attributed) : nullptr) {}

TrackList& TrackList::operator=(const TrackList& other) {
    // The copy is finished before this list changes, so a failed allocation leaves it as it was.
    if (this != &other) {
        *this = TrackList(other);
    }
    return *this;
}

const AST::AttributeList& TrackList::Attributes() const {
    return Attributed ? Attributed->List : NoAttributes;
}

void TrackList::SetAttributes(AST::AttributeList attributes) {
    if (!attributes.empty() || Attributed) {
        GetExtra().List = std::move(attributes);
    }
}

const AST::AttributeList& TrackList::AttributesOf(const Track& track) const {
    return track.AttributesIndex == 0 ? NoAttributes
                                      : Attributed->Tracks[track.AttributesIndex - 1].Track;
}

const AST::AttributeList& TrackList::AttributesOf(const Track& track, std::uint32_t item) const {
    if (track.AttributesIndex == 0) {
        return NoAttributes;
    }
    const auto& items = Attributed->Tracks[track.AttributesIndex - 1].Items;
    const auto found = std::lower_bound(items.begin(), items.end(), item, Before);
    // The search stops at the first entry not below item, which may be another one: with entries
    // for 1 and 4, item 3 lands on 4 and gets the empty list.
    return found != items.end() && found->first == item ? found->second : NoAttributes;
}

TrackList::Extra& TrackList::GetExtra() {
    if (!Attributed) {
        Attributed = std::make_unique<Extra>();
    }
    return *Attributed;
}

TrackAttributes& TrackList::AttributesFor(Track& track) {
    auto& tracks = GetExtra().Tracks;
    if (track.AttributesIndex == 0) {
        tracks.emplace_back();
        // Taken after the entry is added, so the first track gets 1, stored at place 0.
        track.AttributesIndex = static_cast<std::uint32_t>(tracks.size());
    }
    return tracks[track.AttributesIndex - 1];
}

void TrackList::SetAttributes(Track& track, AST::AttributeList attributes) {
    if (!attributes.empty() || track.AttributesIndex != 0) {
        AttributesFor(track).Track = std::move(attributes);
    }
}

void TrackList::SetAttributes(Track& track, std::uint32_t item, AST::AttributeList attributes) {
    if (attributes.empty() && AttributesOf(track, item).empty()) {
        return;
    }
    auto& items = AttributesFor(track).Items;
    const auto found = std::lower_bound(items.begin(), items.end(), item, Before);
    if (found != items.end() && found->first == item) {
        found->second = std::move(attributes);
    } else {
        // Inserting at the place found keeps Items sorted, which both searches depend on.
        items.insert(found, {item, std::move(attributes)});
    }
}

} // namespace TONARC::IR
