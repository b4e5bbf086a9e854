#pragma once

#include "NameIndex.h"
#include "SegmentedVector.h"
#include "syntax_tree/AST.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace TONARC::IR {

/// Attribute lists kept as a few bytes each, one after another, in room that never moves as
/// it grows: a source can give each of tens of millions of tracks or items a list of its own,
/// nearly always one attribute of one of a few names, and a list of its own on the heap would
/// cost several times its bytes. A list is added once and read back as the list it was, made
/// when it is read. Copies are deep.
class AttributeStore {
  public:
    /// Where a list is kept: one more than the place of its first byte, or None for an empty
    /// list.
    using Handle = std::uint32_t;
    static constexpr Handle None = 0;

    /// Keeps the list; throws std::length_error once the store would pass 4 GiB.
    Handle Add(const AST::AttributeList& attributes);
    /// The list kept under the handle; empty for None.
    AST::AttributeList Read(Handle handle) const;

    /// The bytes the lists take.
    std::size_t size() const noexcept { return Bytes.size(); }
    bool empty() const noexcept { return Bytes.empty(); }
    /// Drops every list, and gives their room back.
    void clear() noexcept;

  private:
    /// The number of the name, given to it when new, or Unnumbered once every number is
    /// taken.
    std::uint32_t NumberOf(const AST::AttributeName& name);
    void Put(std::uint64_t value);
    void Put(std::string_view bytes);

    SegmentedVector<unsigned char, 14> Bytes;
    /// The names met first, each once, by their numbers less one; a name met after them is
    /// kept as its text.
    std::vector<AST::AttributeName> Names;
    NameIndex NameNumbers;
    /// The number of the name met last: a run of lists nearly always repeats one name.
    std::uint32_t LastNumber = 0;
};

} // namespace TONARC::IR
