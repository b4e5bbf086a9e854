#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace TONARC::AST {

/// A list that grows without moving its elements and costs one pointer while it is empty, for
/// the lists a source can make very long or very many of (the items of a track, the tracks of
/// a list, the statements of a block). The elements live in chunks on the heap: each new chunk
/// has room for as many elements as the list already holds, up to a chunk of about 16 KiB, so
/// a long list wastes at most one chunk and is never copied to grow, and a short one takes
/// about what it holds. Reads like a std::vector in order; copies deeply.
template <typename T> class ChunkList {
    // The first chunk also tells the last one and the size of the whole list.
    struct Chunk {
        Chunk* Next = nullptr;
        Chunk* Last = nullptr;
        std::size_t Total = 0;
        std::uint32_t Size = 0;
        std::uint32_t Capacity = 0;
        T* Items() { return std::launder(reinterpret_cast<T*>(this + 1)); }
        const T* Items() const { return std::launder(reinterpret_cast<const T*>(this + 1)); }
    };
    static_assert(sizeof(Chunk) % alignof(T) == 0 && alignof(T) <= alignof(std::max_align_t));
    static constexpr std::size_t MaxChunkBytes = std::size_t{16} << 10;
    static constexpr std::uint32_t MaxChunkItems =
        static_cast<std::uint32_t>(std::max<std::size_t>(2, MaxChunkBytes / sizeof(T)));

  public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;

    template <bool Const> class Iterator {
        using ChunkType = std::conditional_t<Const, const Chunk, Chunk>;

      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;

        Iterator() = default;
        Iterator(ChunkType* chunk, std::uint32_t index) : Current(chunk), Index(index) {
            SkipEmpty();
        }
        template <bool C = Const, typename = std::enable_if_t<C>>
        Iterator(const Iterator<false>& other) : Current(other.Current), Index(other.Index) {}

        reference operator*() const { return Current->Items()[Index]; }
        pointer operator->() const { return &Current->Items()[Index]; }
        Iterator& operator++() {
            ++Index;
            SkipEmpty();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.Current == b.Current && a.Index == b.Index;
        }
        friend bool operator!=(const Iterator& a, const Iterator& b) { return !(a == b); }

      private:
        template <bool> friend class Iterator;
        void SkipEmpty() {
            while (Current != nullptr && Index == Current->Size) {
                Current = Current->Next;
                Index = 0;
            }
        }
        ChunkType* Current = nullptr;
        std::uint32_t Index = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    ChunkList() noexcept = default;
    ChunkList(const ChunkList& other) {
        if (other.Head != nullptr) {
            Reserve(other.size());
            for (const T& item : other) {
                emplace_back(item);
            }
        }
    }
    ChunkList(ChunkList&& other) noexcept : Head(std::exchange(other.Head, nullptr)) {}
    ChunkList& operator=(const ChunkList& other) {
        if (this != &other) {
            ChunkList copy(other);
            swap(copy);
        }
        return *this;
    }
    ChunkList& operator=(ChunkList&& other) noexcept {
        if (this != &other) {
            clear();
            Head = std::exchange(other.Head, nullptr);
        }
        return *this;
    }
    ~ChunkList() { clear(); }

    void swap(ChunkList& other) noexcept { std::swap(Head, other.Head); }

    bool empty() const noexcept { return Head == nullptr || Head->Total == 0; }
    std::size_t size() const noexcept { return Head == nullptr ? 0 : Head->Total; }

    iterator begin() { return {Head, 0}; }
    iterator end() { return {}; }
    const_iterator begin() const { return {Head, 0}; }
    const_iterator end() const { return {}; }

    T& front() { return Head->Items()[0]; }
    const T& front() const { return Head->Items()[0]; }
    T& back() { return Head->Last->Items()[Head->Last->Size - 1]; }
    const T& back() const { return Head->Last->Items()[Head->Last->Size - 1]; }

    /// Walks the chunks: meant for reading a few elements, not for going through the list.
    T& operator[](std::size_t index) { return const_cast<T&>(std::as_const(*this)[index]); }
    const T& operator[](std::size_t index) const {
        const Chunk* chunk = Head;
        while (index >= chunk->Size) {
            index -= chunk->Size;
            chunk = chunk->Next;
        }
        return chunk->Items()[index];
    }

    template <typename... Args> T& emplace_back(Args&&... args) {
        Chunk* last = Head == nullptr ? nullptr : Head->Last;
        if (last == nullptr || last->Size == last->Capacity) {
            last = AddChunk(NextCapacity());
        }
        T* item =
            ::new (static_cast<void*>(last->Items() + last->Size)) T(std::forward<Args>(args)...);
        ++last->Size;
        ++Head->Total;
        return *item;
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    /// Room for this many elements in all, in one chunk where the list is empty.
    void Reserve(std::size_t count) {
        if (Head == nullptr && count != 0) {
            AddChunk(static_cast<std::uint32_t>(std::min<std::size_t>(count, 0xFFFFFFFFu)));
        }
    }

    void clear() noexcept {
        if (Head != nullptr) {
            FreeChunks();
        }
    }

    friend bool operator==(const ChunkList& a, const ChunkList& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator!=(const ChunkList& a, const ChunkList& b) { return !(a == b); }

  private:
    // Out of line, so that the lists a parser makes and drops again on every node cost no
    // more there than a check.
    [[gnu::noinline]] void FreeChunks() noexcept {
        Chunk* chunk = std::exchange(Head, nullptr);
        while (chunk != nullptr) {
            Chunk* next = chunk->Next;
            DestroyItems(chunk);
            Free(chunk);
            chunk = next;
        }
    }

    std::uint32_t NextCapacity() const {
        const std::size_t held = size();
        return static_cast<std::uint32_t>(
            std::clamp<std::size_t>(held, held == 0 ? 1 : 2, MaxChunkItems));
    }

    Chunk* AddChunk(std::uint32_t capacity) {
        void* memory = ::operator new (sizeof(Chunk) + std::size_t{capacity} * sizeof(T));
        Chunk* chunk = ::new (memory) Chunk();
        chunk->Capacity = capacity;
        if (Head == nullptr) {
            Head = chunk;
        } else {
            Head->Last->Next = chunk;
        }
        Head->Last = chunk;
        return chunk;
    }
    static void DestroyItems(Chunk* chunk) noexcept {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            T* items = chunk->Items();
            for (std::uint32_t i = 0; i < chunk->Size; ++i) {
                items[i].~T();
            }
        }
    }
    static void Free(Chunk* chunk) noexcept {
        chunk->~Chunk();
        ::operator delete(static_cast<void*>(chunk));
    }

    Chunk* Head = nullptr;
};

} // namespace TONARC::AST
