#pragma once

#include "SegmentedVector.h"
#include "syntax_tree/TextPool.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace TONARC::IR {

/// Names and the numbers they stand for, looked up by name: the entries in the order they were
/// added, and a table of open slots that holds the position of each entry by the hash of its
/// name. A large song names hundreds of thousands of phrases, and a node-based map would cost
/// several times what its names and numbers take; so the names are kept in a pool of their
/// own, and the entries in a list that does not copy itself to grow.
class NameIndex {
  public:
    struct Entry {
        const char* Text = nullptr;
        std::uint64_t Value = 0;

        std::string_view Name() const { return AST::TextPool<>::Read(Text); }
    };

    NameIndex() = default;
    /// A copy keeps its names in a pool of its own.
    NameIndex(const NameIndex& other);
    NameIndex(NameIndex&& other) noexcept = default;
    NameIndex& operator=(const NameIndex& other);
    NameIndex& operator=(NameIndex&& other) noexcept = default;
    ~NameIndex() = default;

    /// The number a name stands for, or null for a name not added.
    const std::uint64_t* Find(std::string_view name) const;
    std::size_t count(std::string_view name) const { return Find(name) != nullptr ? 1 : 0; }
    /// The number of a name that has been added; throws std::out_of_range for another.
    std::uint64_t at(std::string_view name) const;

    /// Adds a name not yet added and returns true; leaves the index as it is for a name
    /// already there and returns false.
    bool Add(std::string_view name, std::uint64_t value);

    std::size_t size() const { return Entries.size(); }
    bool empty() const { return Entries.empty(); }
    /// The entries in the order they were added.
    const SegmentedVector<Entry>& GetEntries() const { return Entries; }

  private:
    static constexpr std::uint32_t Free = 0xFFFFFFFFu;

    /// The slot that holds the entry with the name, or the free slot where it would go.
    std::size_t SlotOf(std::string_view name) const;
    void Grow();

    AST::TextPool<> Names;
    SegmentedVector<Entry> Entries;
    /// Positions of entries; the size is zero or a power of two, never more than half full.
    std::vector<std::uint32_t> Slots;
};

} // namespace TONARC::IR
