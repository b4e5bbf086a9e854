#include "AttributedBlocks.h"

namespace TONARC::IR {

bool AttributedBlocks::operator()(Index index) {
    if (Answers.at(index) != Unknown) {
        return Answers[index] == Yes;
    }
    bool found = !Target.Blocks[index].Attributes.empty();
    // Notes and rests, nearly every element, are passed over without being read whole.
    const ElementList& events = Target.Blocks[index].Events;
    for (std::size_t i = events.SkipNotesAndRests(0); !found && i < events.size();
         i = events.SkipNotesAndRests(i + 1)) {
        const BlockElement element = events[i];
        if (const auto* reference = std::get_if<BlockReference>(&element)) {
            found = (*this)(reference->BlockID);
        }
    }
    Answers[index] = found ? Yes : No;
    return found;
}

} // namespace TONARC::IR
