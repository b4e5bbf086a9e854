#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace TONARC::AST {

struct Attribute;

/// The attributes of a node: one pointer while empty, as nearly every node leaves them. A
/// source can give one node millions of attributes, so the list never moves what it holds
/// once it is longer than a few: it grows by blocks of its own. Copies share the attributes
/// until one of them is changed, so that handing a list from the syntax tree to the IR, or
/// from a block to its copies, takes no room (the count of holders is a plain one: a list and
/// its copies stay in one thread). Reads as a list of const attributes.
class AttributeList {
  public:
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
    const Attribute& operator[](std::size_t index) const;
    /// Makes the list the only holder of its attributes first.
    Attribute& operator[](std::size_t index);
    /// Throws std::out_of_range past the end.
    const Attribute& at(std::size_t index) const;
    const Attribute& front() const { return (*this)[0]; }
    const Attribute& back() const { return (*this)[size() - 1]; }
    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;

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

    void Share() noexcept;
    void Release() noexcept;
    void Unshare();
    Attribute& Slot(std::size_t index) const;
    /// Room for one more attribute at the end, which the caller then constructs.
    Attribute* Grow();

    Storage* Items = nullptr;
};

class AttributeList::const_iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Attribute;
    using difference_type = std::ptrdiff_t;
    using pointer = const Attribute*;
    using reference = const Attribute&;

    const_iterator() = default;
    reference operator*() const { return (*List)[Index]; }
    pointer operator->() const { return &(*List)[Index]; }
    const_iterator& operator++() {
        ++Index;
        return *this;
    }
    const_iterator operator++(int) {
        const_iterator before = *this;
        ++Index;
        return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
        return a.Index == b.Index;
    }
    friend bool operator!=(const const_iterator& a, const const_iterator& b) { return !(a == b); }

  private:
    friend class AttributeList;
    const_iterator(const AttributeList* list, std::size_t index) : List(list), Index(index) {}

    const AttributeList* List = nullptr;
    std::size_t Index = 0;
};

} // namespace TONARC::AST
