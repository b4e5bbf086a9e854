#include "ItemAttributeTable.h"

#include <stdexcept>

namespace TONARC::IR {

// An item is settled by the entry tried when it is that entry's or lies between it and its
// neighbour; any other is searched for.
AttributeStore::Handle ItemAttributeTable::Search(std::uint32_t item) const {
    std::size_t at = Near;
    if (Entries[at].Item < item && at + 1 < Entries.size() && Entries[at + 1].Item <= item) {
        ++at;
    }
    const std::uint32_t tried = Entries[at].Item;
    const bool settled =
        tried == item || (tried < item ? at + 1 == Entries.size() || Entries[at + 1].Item > item
                                       : at == 0 || Entries[at - 1].Item < item);
    if (!settled) {
        at = LowerBound(item);
        if (at == Entries.size()) {
            return AttributeStore::None;
        }
    }
    Near = at;
    return Entries[at].Item == item ? Entries[at].Attributes : AttributeStore::None;
}

std::size_t ItemAttributeTable::LowerBound(std::uint32_t item) const {
    std::size_t first = 0;
    std::size_t count = Entries.size();
    while (count > 0) {
        const std::size_t half = count / 2;
        if (Entries[first + half].Item < item) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

void ItemAttributeTable::Set(std::uint32_t item, AttributeStore::Handle attributes) {
    if (Entries.empty() || Entries.back().Item < item) {
        if (attributes != AttributeStore::None) {
            Entries.push_back({item, attributes});
        }
        return;
    }
    const std::size_t at = LowerBound(item);
    if (Entries[at].Item != item) {
        if (attributes == AttributeStore::None) {
            return;
        }
        throw std::logic_error("ItemAttributeTable::Set() : items are given attributes in order");
    }
    // An entry taken away stays, holding none, so that the entries never move.
    Entries[at].Attributes = attributes;
}

void ItemAttributeTable::clear() noexcept {
    Entries.clear();
    Near = 0;
}

} // namespace TONARC::IR
