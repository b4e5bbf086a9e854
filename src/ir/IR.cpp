/*
 * Drops all stored track attributes, setting the handles in lists and tracks to None so that none
 * points into the emptied store.
 */
#include "IR.h"

namespace TONARC::IR {

void Module::ClearTrackAttributes() {
    if (StoredAttributes.empty()) {
        return;
    }
    for (auto& composition : Compositions) {
        for (auto& list : composition.TrackLists) {
            list.AttributesIndex = AttributeStore::None;
        }
    }
    for (auto& track : Tracks) {
        track.AttributesIndex = AttributeStore::None;
    }
    StoredAttributes.clear();
    ItemAttributes.clear();
}

} // namespace TONARC::IR
