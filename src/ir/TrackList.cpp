#include "IR.h"

#include <algorithm>
#include <stdexcept>

namespace TONARC::IR {

namespace {

const AST::AttributeList NoAttributes;

bool Before(const std::pair<std::uint32_t, AST::AttributeList>& entry, std::uint32_t item) {
    return entry.first < item;
}

} // namespace

const AST::AttributeList& TrackList::AttributesOf(const Track& track) const {
    return track.AttributesIndex == 0 ? NoAttributes : Attributed[track.AttributesIndex - 1].Track;
}

const AST::AttributeList& TrackList::AttributesOf(const Track& track, std::uint32_t item) const {
    if (track.AttributesIndex == 0) {
        return NoAttributes;
    }
    const auto& items = Attributed[track.AttributesIndex - 1].Items;
    const auto found = std::lower_bound(items.begin(), items.end(), item, Before);
    return found != items.end() && found->first == item ? found->second : NoAttributes;
}

TrackAttributes& TrackList::AttributesFor(Track& track) {
    if (track.AttributesIndex == 0) {
        Attributed.emplace_back();
        track.AttributesIndex = static_cast<std::uint32_t>(Attributed.size());
    }
    return Attributed[track.AttributesIndex - 1];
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
        items.insert(found, {item, std::move(attributes)});
    }
}

void TrackList::ClearTrackAttributes() {
    Attributed.clear();
    for (auto& track : Tracks) {
        track.AttributesIndex = 0;
    }
}

} // namespace TONARC::IR
