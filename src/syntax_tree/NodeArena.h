#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace TONARC::AST {

/// Memory for the note nodes of a syntax tree: blocks handed out one after another and given
/// back all at once, which costs far less than one heap allocation per note.
class NodeArena {
  public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    void* Allocate(std::size_t bytes, std::size_t alignment) {
        // Alignments are powers of two.
        const auto address = reinterpret_cast<std::uintptr_t>(Next);
        const std::size_t padding = (~address + 1) & (alignment - 1);
        if (Next != nullptr && padding <= static_cast<std::size_t>(End - Next) &&
            bytes <= static_cast<std::size_t>(End - Next) - padding) {
            std::byte* result = Next + padding;
            Next = result + bytes;
            return result;
        }
        return AllocateInNewChunk(bytes, alignment);
    }
    /// Makes all memory handed out so far free for reuse. Nothing allocated from the arena may
    /// be used afterwards.
    void Reset();

    /// The arena that node vectors constructed on this thread allocate from, if any.
    static NodeArena* Current() { return CurrentArena; }

  private:
    friend class NodeArenaScope;
    // Defined here with its constant initial value, so that reading it is a plain load and not
    // a call that checks whether it has been initialised.
    static inline thread_local NodeArena* CurrentArena = nullptr;

    void* AllocateInNewChunk(std::size_t bytes, std::size_t alignment);

    struct Chunk {
        std::unique_ptr<std::byte[]> Memory;
        std::size_t Size = 0;
    };
    void StartChunk(std::size_t index, std::size_t bytes);

    std::vector<Chunk> Chunks;
    std::size_t CurrentChunk = 0;
    std::byte* Next = nullptr;
    std::byte* End = nullptr;
};

/// While it lives, node vectors constructed on this thread allocate from the given arena.
class NodeArenaScope {
  public:
    explicit NodeArenaScope(NodeArena* arena);
    ~NodeArenaScope();
    NodeArenaScope(const NodeArenaScope&) = delete;
    NodeArenaScope& operator=(const NodeArenaScope&) = delete;

  private:
    NodeArena* Previous;
};

/// Allocates from the arena that was current when the vector was made, or from the heap when
/// there was none. Copies are made in the arena current at the time of the copy, so a copy
/// made outside the parser lives on the heap and is independent of the arena.
template <typename T> class NodeAllocator {
  public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using propagate_on_container_copy_assignment = std::false_type;
    using is_always_equal = std::false_type;

    NodeAllocator() noexcept : Arena(NodeArena::Current()) {}
    explicit NodeAllocator(NodeArena* arena) noexcept : Arena(arena) {}
    template <typename U>
    NodeAllocator(const NodeAllocator<U>& other) noexcept : Arena(other.Arena) {}

    T* allocate(std::size_t n) {
        if (Arena == nullptr) {
            return std::allocator<T>().allocate(n);
        }
        return static_cast<T*>(Arena->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (Arena == nullptr) {
            std::allocator<T>().deallocate(p, n);
        }
    }
    NodeAllocator select_on_container_copy_construction() const { return NodeAllocator(); }

    // An arena gives its memory back all at once, and the nodes in it hold nothing but other
    // node vectors of the same arena and plain values: they are not destroyed one by one, which
    // spares a walk over the whole tree of every phrase.
    template <typename U> void destroy(U* p) noexcept {
        if (Arena == nullptr) {
            p->~U();
        }
    }

    template <typename U> bool operator==(const NodeAllocator<U>& other) const {
        return Arena == other.Arena;
    }
    template <typename U> bool operator!=(const NodeAllocator<U>& other) const {
        return Arena != other.Arena;
    }

  private:
    template <typename U> friend class NodeAllocator;
    NodeArena* Arena;
};

/// The sequences inside note statements, of which a large song has millions.
template <typename T> using NodeVector = std::vector<T, NodeAllocator<T>>;

} // namespace TONARC::AST
