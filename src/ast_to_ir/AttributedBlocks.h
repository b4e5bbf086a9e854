#pragma once

#include "ir/IR.h"

#include <vector>

namespace TONARC::IR {

/// Whether each block of a module, or a block it plays, carries attributes: asked of the
/// blocks the module holds when this is made, each answered once.
class AttributedBlocks {
  public:
    explicit AttributedBlocks(const Module& module)
        : Target(module), Answers(module.Blocks.size(), Unknown) {}

    bool operator()(Index index);

  private:
    static constexpr signed char Unknown = -1;
    static constexpr signed char No = 0;
    static constexpr signed char Yes = 1;

    const Module& Target;
    std::vector<signed char> Answers;
};

/// Calls f(item, enclosed, played) for every track item of the module in walk order: whether
/// its composition, list, track or the item itself carries attributes, and whether its
/// composition may be played (by the index of the composition; every one for an empty list).
template <typename F>
void ForEachTrackItem(Module& module, const std::vector<bool>& played, F&& f) {
    std::size_t index = 0;
    for (auto& composition : module.Compositions) {
        const bool isPlayed = played.empty() || played.at(index++);
        for (auto& list : composition.TrackLists) {
            for (auto& track : module.TracksOf(list)) {
                const bool around = !composition.Attributes.empty() || module.HasAttributes(list) ||
                                    module.HasAttributes(track);
                std::uint32_t position = 0;
                for (auto& item : module.ItemsOf(track)) {
                    f(item, around || module.HasAttributes(track, position++), isPlayed);
                }
            }
        }
    }
}

} // namespace TONARC::IR
