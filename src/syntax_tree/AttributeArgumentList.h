#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace TONARC::AST {

struct AttributeArgument;

/// The arguments of one attribute in eight bytes: packed into bytes, each position counted
/// from the one before, and held in place when they fit in seven bytes (a small integer
/// nearly always does), otherwise in one exact block on the heap. An argument reads back as
/// the AttributeArgument it was made from. Copies deeply.
class AttributeArgumentList {
  public:
    class Builder;
    class const_iterator;

    AttributeArgumentList() noexcept = default;
    AttributeArgumentList(const std::vector<AttributeArgument>& arguments);
    AttributeArgumentList(const AttributeArgumentList& other);
    AttributeArgumentList(AttributeArgumentList&& other) noexcept : Word(other.Word) {
        other.Word = EmptyWord;
    }
    AttributeArgumentList& operator=(const AttributeArgumentList& other);
    AttributeArgumentList& operator=(AttributeArgumentList&& other) noexcept;
    ~AttributeArgumentList() { Release(); }

    bool empty() const noexcept { return Bytes().empty(); }
    /// Reads through the list.
    std::size_t size() const;
    /// Reads up to the argument; at() throws std::out_of_range past the end.
    AttributeArgument operator[](std::size_t index) const;
    AttributeArgument at(std::size_t index) const;
    const_iterator begin() const;
    const_iterator end() const;

    /// Equal lists hold equal bytes: every argument has exactly one packed form.
    friend bool operator==(const AttributeArgumentList& a, const AttributeArgumentList& b) {
        return a.Bytes() == b.Bytes();
    }
    friend bool operator!=(const AttributeArgumentList& a, const AttributeArgumentList& b) {
        return !(a == b);
    }

    /// The packed bytes, which a store of many lists keeps, and a list made of them again.
    std::string_view PackedBytes() const noexcept { return Bytes(); }
    static AttributeArgumentList FromPackedBytes(std::string_view bytes) {
        AttributeArgumentList list;
        list.Assign(bytes);
        return list;
    }

  private:
    // A long attribute list keeps the packed bytes of each attribute's arguments.
    friend class AttributeList;

    static constexpr std::uint64_t EmptyWord = 1;
    static constexpr std::size_t InPlaceBytes = 7;

    void Assign(std::string_view bytes);
    void Release() noexcept;
    std::string_view Bytes() const noexcept;

    std::uint64_t Word = EmptyWord;
};

/// Packs arguments one after another, as the parser reads them.
class AttributeArgumentList::Builder {
  public:
    void Add(const AttributeArgument& argument);
    /// The arguments added so far; the builder starts over.
    AttributeArgumentList Finish();

  private:
    std::string Bytes;
    std::uint32_t LastLine = 0;
    std::uint32_t LastColumn = 0;
};

/// Reads the arguments one by one.
class AttributeArgumentList::const_iterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = AttributeArgument;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = AttributeArgument;

    const_iterator() = default;
    reference operator*() const;
    const_iterator& operator++();
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
        return a.At == b.At;
    }
    friend bool operator!=(const const_iterator& a, const const_iterator& b) { return !(a == b); }

  private:
    friend class AttributeArgumentList;
    const_iterator(const char* at, const char* end) : At(at), End(end) {}

    const char* At = nullptr;
    const char* End = nullptr;
    std::uint32_t LastLine = 0;
    std::uint32_t LastColumn = 0;
};

} // namespace TONARC::AST
