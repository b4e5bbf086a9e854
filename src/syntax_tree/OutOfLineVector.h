/*
 * Holds a list behind one owning pointer that stays null until an element is added. Reads of the
 * whole list go through Get, which stands in a shared empty vector for a null pointer, while
 * adding goes through Make, which creates the heap vector on first use. Copying duplicates the
 * heap vector, and moving hands the pointer over.
 */
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace TONARC::AST {

/// A vector that costs one pointer while it is empty, for lists that nearly every node leaves
/// empty (the attributes of a track item or of a block): the elements live in a vector on the
/// heap, made with the first of them. Reads as a const std::vector; copies deeply.
template <typename T> class OutOfLineVector {
  public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    OutOfLineVector() noexcept = default;
    // An empty argument leaves the pointer null, so capacity it had reserved is not kept.
    OutOfLineVector(std::vector<T> items) {
        if (!items.empty()) {
            Items = std::make_unique<std::vector<T>>(std::move(items));
        }
    }
    OutOfLineVector(std::initializer_list<T> items) : OutOfLineVector(std::vector<T>(items)) {}
    OutOfLineVector(const OutOfLineVector& other)
        : Items(other.Items ? std::make_unique<std::vector<T>>(*other.Items) : nullptr) {}
    OutOfLineVector(OutOfLineVector&&) noexcept = default;
    // The copy is complete before Items changes, so an exception while copying leaves the old
    // elements in place.
    OutOfLineVector& operator=(const OutOfLineVector& other) {
        if (this != &other) {
            OutOfLineVector copy(other);
            Items = std::move(copy.Items);
        }
        return *this;
    }
    OutOfLineVector& operator=(OutOfLineVector&&) noexcept = default;
    ~OutOfLineVector() = default;

    // The reference lasts only until the list is cleared, assigned to or destroyed if it holds a
    // vector.
    const std::vector<T>& Get() const { return Items ? *Items : Empty(); }
    operator const std::vector<T>&() const { return Get(); }

    bool empty() const { return !Items || Items->empty(); }
    std::size_t size() const { return Items ? Items->size() : 0; }
    const_iterator begin() const { return Get().begin(); }
    const_iterator end() const { return Get().end(); }
    // Without a vector, begin and end both return a value-initialized iterator; two of these
    // compare equal, so a loop runs zero times.
    iterator begin() { return Items ? Items->begin() : iterator(); }
    iterator end() { return Items ? Items->end() : iterator(); }
    // front, back and operator[] dereference Items directly and need an existing element; at goes
    // through Get and throws std::out_of_range even on an empty list.
    const T& front() const { return Items->front(); }
    T& front() { return Items->front(); }
    const T& back() const { return Items->back(); }
    T& back() { return Items->back(); }
    const T& at(std::size_t i) const { return Get().at(i); }
    const T& operator[](std::size_t i) const { return (*Items)[i]; }
    T& operator[](std::size_t i) { return (*Items)[i]; }

    void push_back(const T& value) { Make().push_back(value); }
    void push_back(T&& value) { Make().push_back(std::move(value)); }
    template <typename... Args> T& emplace_back(Args&&... args) {
        return Make().emplace_back(std::forward<Args>(args)...);
    }
    /// Gives the heap vector back.
    void clear() noexcept { Items.reset(); }

    // Comparing through Get makes a null pointer equal to a vector that exists but has no
    // elements.
    friend bool operator==(const OutOfLineVector& a, const OutOfLineVector& b) {
        return a.Get() == b.Get();
    }
    friend bool operator!=(const OutOfLineVector& a, const OutOfLineVector& b) { return !(a == b); }

  private:
    static const std::vector<T>& Empty() {
        static const std::vector<T> empty;
        return empty;
    }
    std::vector<T>& Make() {
        if (!Items) {
            Items = std::make_unique<std::vector<T>>();
        }
        return *Items;
    }

    std::unique_ptr<std::vector<T>> Items;
};

} // namespace TONARC::AST
