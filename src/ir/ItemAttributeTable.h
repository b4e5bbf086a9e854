#pragma once

#include "AttributeStore.h"
#include "SegmentedVector.h"

#include <cstddef>
#include <cstdint>

namespace TONARC::IR {

/// Which track items have attributes, and where the store keeps them: an entry for each such
/// item, by the item's place among the module's items, in increasing order, as items are given
/// their attributes when they are added. Nearly every item has none, and asking costs nothing
/// while no item has any. Items are asked for in their order as a track is walked: the entry
/// after the one found last is tried first, so that a walk costs a comparison or two per item.
class ItemAttributeTable {
  public:
    /// The attributes of the item, or None.
    AttributeStore::Handle Find(std::uint32_t item) const {
        return Entries.empty() ? AttributeStore::None : Search(item);
    }
    /// Gives the item attributes, or None to take them away: the item is the last one given
    /// any or after it, or one given some before; throws std::logic_error for another.
    void Set(std::uint32_t item, AttributeStore::Handle attributes);

    bool empty() const noexcept { return Entries.empty(); }
    /// Drops every entry, and gives their room back.
    void clear() noexcept;

  private:
    struct Entry {
        std::uint32_t Item = 0;
        AttributeStore::Handle Attributes = AttributeStore::None;
    };

    AttributeStore::Handle Search(std::uint32_t item) const;
    /// The first entry whose item is not before the one asked for.
    std::size_t LowerBound(std::uint32_t item) const;

    SegmentedVector<Entry, 11> Entries;
    /// The entry found last.
    mutable std::size_t Near = 0;
};

} // namespace TONARC::IR
