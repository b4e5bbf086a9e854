/*
 * Keeps elements in raw memory chunks listed in a table, and finds one by splitting its index into
 * a chunk and a place in it. Every element is constructed in emplace_back, which also takes new
 * chunks, and Release destroys the elements and frees the chunks for both clear and the
 * destructor. Between calls the first Size places hold live elements and the places after them are
 * raw memory. Iterators reach elements through the list, by index rather than by address.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace TONARC::IR {

/// A list read by index like a std::vector, whose elements live in chunks of a fixed number
/// of them that never move: it grows without copying, so that a list of millions of blocks
/// or names never holds its old and its new room at once, as a vector that doubles does, and
/// wastes at most one chunk. An element stays where it is as the list grows.
template <typename T, unsigned ChunkBits = 10> class SegmentedVector {
    static constexpr std::size_t ChunkSize = std::size_t{1} << ChunkBits;
    // Chunks come from plain operator new, which promises no stricter alignment than this.
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    // Holds the list and an index, so it stays usable as the list grows; an end() taken before an
    // append then refers to the first element appended. Comparisons and differences use the index
    // alone, so both iterators must belong to the same list.
    template <bool Const> class Iterator {
        using List = std::conditional_t<Const, const SegmentedVector, SegmentedVector>;

      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;

        Iterator() = default;
        Iterator(List* list, std::size_t index) : Owner(list), Index(index) {}
        // Turns an iterator into a const_iterator; the condition rules out the way back.
        template <bool C = Const, typename = std::enable_if_t<C>>
        Iterator(const Iterator<false>& other) : Owner(other.Owner), Index(other.Index) {}

        reference operator*() const { return (*Owner)[Index]; }
        pointer operator->() const { return &(*Owner)[Index]; }
        reference operator[](difference_type n) const { return *(*this + n); }
        Iterator& operator++() {
            ++Index;
            return *this;
        }
        Iterator operator++(int) { return {Owner, Index++}; }
        Iterator& operator--() {
            --Index;
            return *this;
        }
        Iterator operator--(int) { return {Owner, Index--}; }
        Iterator& operator+=(difference_type n) {
            // A negative n wraps in the cast and the unsigned sum wraps back: index 5 with n = -2
            // gives 3.
            Index += static_cast<std::size_t>(n);
            return *this;
        }
        Iterator& operator-=(difference_type n) {
            Index -= static_cast<std::size_t>(n);
            return *this;
        }
        Iterator operator+(difference_type n) const {
            return {Owner, Index + static_cast<std::size_t>(n)};
        }
        Iterator operator-(difference_type n) const {
            return {Owner, Index - static_cast<std::size_t>(n)};
        }
        difference_type operator-(const Iterator& other) const {
            return static_cast<difference_type>(Index) - static_cast<difference_type>(other.Index);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.Index == b.Index; }
        friend bool operator!=(const Iterator& a, const Iterator& b) { return a.Index != b.Index; }
        friend bool operator<(const Iterator& a, const Iterator& b) { return a.Index < b.Index; }

      private:
        template <bool> friend class Iterator;
        List* Owner = nullptr;
        std::size_t Index = 0;
    };

  public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    SegmentedVector() noexcept = default;
    SegmentedVector(const SegmentedVector& other) {
        Chunks.reserve(other.Chunks.size());
        for (const T& element : other) {
            emplace_back(element);
        }
    }
    // The other list ends with no chunks and a Size of 0, which agree, so it can be filled again.
    SegmentedVector(SegmentedVector&& other) noexcept
        : Chunks(std::move(other.Chunks)), Size(std::exchange(other.Size, 0)) {
        other.Chunks.clear();
    }
    SegmentedVector& operator=(const SegmentedVector& other) {
        if (this != &other) {
            SegmentedVector copy(other);
            swap(copy);
        }
        return *this;
    }
    SegmentedVector& operator=(SegmentedVector&& other) noexcept {
        if (this != &other) {
            // Takes over the new contents first; after the swap it holds the old ones, and its
            // destructor frees them.
            SegmentedVector taken(std::move(other));
            swap(taken);
        }
        return *this;
    }
    ~SegmentedVector() { Release(); }

    void swap(SegmentedVector& other) noexcept {
        Chunks.swap(other.Chunks);
        std::swap(Size, other.Size);
    }

    std::size_t size() const noexcept { return Size; }
    bool empty() const noexcept { return Size == 0; }
    std::size_t capacity() const noexcept { return Chunks.size() * ChunkSize; }
    /// Room in the table of chunks; the chunks themselves are taken as the list grows.
    void reserve(std::size_t count) { Chunks.reserve((count + ChunkSize - 1) / ChunkSize); }

    // With 10 chunk bits, index 2500 is chunk 2, place 452. The index is not checked, and
    // emplace_back relies on that to get the address of the place at Size.
    T& operator[](std::size_t index) { return Chunks[index >> ChunkBits][index & (ChunkSize - 1)]; }
    const T& operator[](std::size_t index) const {
        return Chunks[index >> ChunkBits][index & (ChunkSize - 1)];
    }
    T& at(std::size_t index) { return const_cast<T&>(std::as_const(*this).at(index)); }
    const T& at(std::size_t index) const {
        if (index >= Size) {
            throw std::out_of_range("SegmentedVector::at() : index out of range");
        }
        return (*this)[index];
    }
    // The list must not be empty for front or back: with a Size of 0, Size - 1 wraps to the
    // largest index.
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[Size - 1]; }
    const T& back() const { return (*this)[Size - 1]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, Size}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Size}; }

    // The arguments may refer to an element of this same list, since taking a new chunk moves none
    // of them.
    template <typename... Args> T& emplace_back(Args&&... args) {
        // True for an empty list and whenever the last chunk is full: at the default size, the
        // 1025th element takes the second chunk.
        if (Size == capacity()) {
            // Room in the table first, so that a failure to grow it loses no chunk.
            if (Chunks.size() == Chunks.capacity()) {
                Chunks.reserve(Chunks.empty() ? 4 : Chunks.size() * 2);
            }
            Chunks.push_back(static_cast<T*>(::operator new(ChunkSize * sizeof(T))));
        }
        T* element = ::new (static_cast<void*>(&(*this)[Size])) T(std::forward<Args>(args)...);
        // Counted only once constructed: if the constructor throws, Size is unchanged, Release
        // does not touch the place, and the next append uses it again.
        ++Size;
        return *element;
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    // Frees the chunks too, unlike a std::vector, which keeps its room; references to elements end
    // here.
    void clear() noexcept { Release(); }

  private:
    void Release() noexcept {
        // Elements with nothing to destroy skip the walk, so releasing them costs only one step
        // per chunk.
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (std::size_t i = 0; i < Size; ++i) {
                (*this)[i].~T();
            }
        }
        for (T* chunk : Chunks) {
            ::operator delete(static_cast<void*>(chunk));
        }
        Chunks.clear();
        Size = 0;
    }

    std::vector<T*> Chunks;
    std::size_t Size = 0;
};

} // namespace TONARC::IR
