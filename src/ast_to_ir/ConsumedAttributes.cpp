/*
 * Clears attribute lists by walking from the compositions through their track lists, tracks and
 * items into the blocks played, and on through references between blocks. Blocks that no item
 * reaches keep their lists. The items must already hold real block numbers.
 */
#include "ConsumedAttributes.h"

#include <vector>

namespace TONARC::IR {

namespace {

void ClearBlock(Module& module, Index index, std::vector<bool>& cleared) {
    // A block reached through several items or references is walked once, so the work grows with
    // the size of the module and not with the number of paths through it.
    if (cleared.at(index)) {
        return;
    }
    cleared[index] = true;
    module.Blocks[index].Attributes.clear();
    // Notes and rests, nearly every element, are passed over without being read.
    const ElementList& events = module.Blocks[index].Events;
    for (std::size_t i = events.SkipNotesAndRests(0); i < events.size();
         i = events.SkipNotesAndRests(i + 1)) {
        const BlockElement element = events[i];
        if (const auto* reference = std::get_if<BlockReference>(&element)) {
            ClearBlock(module, reference->BlockID, cleared);
        }
    }
}

} // namespace

void RemoveConsumedAttributes(Module& module) {
    std::vector<bool> cleared(module.Blocks.size(), false);
    module.ClearTrackAttributes();
    for (auto& composition : module.Compositions) {
        composition.Attributes.clear();
        for (auto& list : composition.TrackLists) {
            for (auto& track : module.TracksOf(list)) {
                for (auto& item : module.ItemsOf(track)) {
                    ClearBlock(module, item.BlockID, cleared);
                }
            }
        }
    }
}

} // namespace TONARC::IR
