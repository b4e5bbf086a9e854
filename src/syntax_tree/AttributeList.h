#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace TONARC::AST {

struct Attribute;

/// The attributes of a node: one pointer while empty, as nearly every node leaves them. Each
/// attribute is held as a few bytes: its name's word, or nothing where it has the name of the
/// attribute before; its position only where it differs from the one before (every attribute of
/// one "[...]" has the position of its "["); and its packed arguments. A short list keeps them in
/// one block just as long as they need. A source can give one node hundreds of millions of
/// attributes, nearly always a few names over and over, so a longer list numbers its distinct
/// names and grows in chunks that never move. Copies share the attributes until one of them is
/// changed, so that handing a list from the syntax tree to the IR, or from a block to its copies,
/// takes no room (the count of holders is a plain one: a list and its copies stay in one thread).
/// Reads as a list of attributes given by value; reading by index reads from the start, so walk
/// it in order.
class AttributeList {
  public:
    class Builder;
    class const_iterator;

    AttributeList() noexcept = default;
    AttributeList(const std::vector<Attribute>& items);
    AttributeList(std::initializer_list<Attribute> items);
    AttributeList(const AttributeList& other) noexcept : Items(other.Items) {
        if (Items != nullptr) {
            Share();
        }
    }
    AttributeList(AttributeList&& other) noexcept : Items(other.Items) { other.Items = nullptr; }
    AttributeList& operator=(const AttributeList& other) noexcept;
    AttributeList& operator=(AttributeList&& other) noexcept;
    ~AttributeList() {
        if (Items != nullptr) {
            Release();
        }
    }

    bool empty() const noexcept { return Items == nullptr; }
    std::size_t size() const noexcept;
    Attribute operator[](std::size_t index) const;
    /// Throws std::out_of_range past the end.
    Attribute at(std::size_t index) const;
    Attribute front() const;
    Attribute back() const;
    const_iterator begin() const;
    const_iterator end() const noexcept;
    /// Whether the two lists are copies holding the same attributes in one place.
    bool SharesWith(const AttributeList& other) const noexcept {
        return Items != nullptr && Items == other.Items;
    }

    void push_back(const Attribute& value);
    void push_back(Attribute&& value);
    /// Appends the other list's attributes, taking the list whole when this one is empty.
    void Append(AttributeList&& other);
    /// Gives the attributes back.
    void clear() noexcept {
        if (Items != nullptr) {
            Release();
        }
    }

    friend bool operator==(const AttributeList& a, const AttributeList& b);
    friend bool operator!=(const AttributeList& a, const AttributeList& b) { return !(a == b); }

  private:
    struct Storage;
    struct Short;
    struct Packed;
    /// An attribute as read: its name's word, its position, where the bytes of its arguments
    /// lie, and in a short list how many more of it follow.
    struct Entry {
        std::uint64_t Name = 0;
        std::uint32_t Line = 0;
        std::uint32_t Column = 0;
        std::uint32_t ArgumentBytes = 0;
        std::uint32_t Repeats = 0;
        std::size_t Arguments = 0;
    };

    /// Where a short list ends: its last attribute, the place of the byte that starts it, and
    /// the number of its bytes.
    struct ShortEnd {
        Entry Last;
        std::size_t LastAt = 0;
        std::size_t Used = 0;
    };

    /// Puts the attribute after the others, where a short list ends as end tells (found from
    /// the start where none is given), and tells where it then ends.
    void Put(const Attribute& value, ShortEnd* end);
    void Share() noexcept;
    void Release() noexcept;
    void Unshare();
    /// Reads the attribute at the offset into the entry, which holds the one before it, and
    /// moves the offset past it.
    void Read(std::size_t& offset, Entry& entry) const;
    Attribute Make(const Entry& entry) const;
    bool IsPacked() const noexcept;
    const Short* ShortItems() const noexcept;
    const Packed* PackedItems() const noexcept;

    Storage* Items = nullptr;
};

/// Puts attributes one after another, as the parser reads them, without reading those before
/// to find where the list ends.
class AttributeList::Builder {
  public:
    void Add(const Attribute& attribute);
    /// The attributes added so far; the builder starts over.
    AttributeList Finish();

  private:
    AttributeList List;
    ShortEnd End;
};

/// Reads the attributes one by one.
class AttributeList::const_iterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Attribute;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Attribute;

    const_iterator() = default;
    Attribute operator*() const;
    const_iterator& operator++();
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
        return a.Index == b.Index;
    }
    friend bool operator!=(const const_iterator& a, const const_iterator& b) { return !(a == b); }

  private:
    friend class AttributeList;
    const_iterator(const AttributeList* list, std::size_t index) : List(list), Index(index) {}
    void ReadCurrent();

    const AttributeList* List = nullptr;
    std::size_t Index = 0;
    // Where the next attribute starts, and the current one.
    std::size_t Offset = 0;
    Entry Current;
};

} // namespace TONARC::AST
