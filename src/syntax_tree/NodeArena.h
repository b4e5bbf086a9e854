#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace TONARC::AST {

/// Memory for the note nodes of a syntax tree: blocks handed out one after another and given
/// back all at once, which costs far less than one heap allocation per note.
///
/// A large block, such as the buffer of a long sequence, comes from the heap instead and goes
/// back there when it is given back: a sequence that grows by doubling leaves none of its
/// earlier buffers behind, as it would in the arena's own blocks.
class NodeArena {
  public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena();

    /// From this size up a block is taken from the heap.
    static constexpr std::size_t LargeBlockBytes = std::size_t{32} << 10;

    void* Allocate(std::size_t bytes, std::size_t alignment) {
        if (bytes >= LargeBlockBytes) {
            return AllocateLarge(bytes, alignment);
        }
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
    /// Gives back a block that is no longer used, of the size it was asked for: a large one
    /// goes back to the heap, the small one handed out last is reused, any other small one
    /// stays until the reset.
    void Deallocate(void* block, std::size_t bytes) noexcept {
        if (bytes >= LargeBlockBytes) {
            DeallocateLarge(block);
        } else if (static_cast<std::byte*>(block) + bytes == Next) {
            // The last block handed out is handed out again.
            Next = static_cast<std::byte*>(block);
        }
    }
    /// Makes all memory handed out so far free for reuse. Nothing allocated from the arena may
    /// be used afterwards.
    void Reset() {
        // Often nothing has been handed out since the last reset.
        if (Next != nullptr || !LargeBlocks.empty()) {
            ResetChunks();
        }
    }

    /// The memory the arena holds from the heap, handed out or not.
    std::size_t ReservedBytes() const;

  private:
    void* AllocateInNewChunk(std::size_t bytes, std::size_t alignment);
    void* AllocateLarge(std::size_t bytes, std::size_t alignment);
    void DeallocateLarge(void* block) noexcept;
    void FreeLarge() noexcept;
    void ResetChunks();

    struct Chunk {
        std::unique_ptr<std::byte[]> Memory;
        std::size_t Size = 0;
    };
    void StartChunk(std::size_t index, std::size_t bytes);

    std::vector<Chunk> Chunks;
    std::size_t CurrentChunk = 0;
    std::byte* Next = nullptr;
    std::byte* End = nullptr;
    struct LargeBlock {
        std::size_t Bytes;
        std::size_t Alignment;
    };
    std::unordered_map<void*, LargeBlock> LargeBlocks;
    std::size_t LargeBytes = 0;
};

template <typename T> class NodeAllocator;

/// The sequences inside note statements, of which a large song has millions.
template <typename T> using NodeVector = std::vector<T, NodeAllocator<T>>;

/// Whether a value may be left in an arena's memory without being destroyed: it owns nothing
/// but node vectors and plain values. Node types tell their members by NodeFieldCount.
template <typename T> struct NeedsNoDestructor;
template <typename T> inline constexpr bool NeedsNoDestructorV = NeedsNoDestructor<T>::value;

/// Gives the node vectors inside a node that has just been made, and that hold nothing yet,
/// memory from the arena; the same for the alternative just made in a variant.
template <typename T> void UseArena(T& node, NodeArena& arena);
template <std::size_t I, typename... Ts>
void UseArena(std::variant<Ts...>& node, std::in_place_index_t<I>, NodeArena& arena);
template <typename A, typename... Ts>
void UseArena(std::variant<Ts...>& node, std::in_place_type_t<A>, NodeArena& arena);

/// Allocates from the arena it was given, or from the heap without one. A copy lives on the
/// heap and is independent of the arena. An element made in a vector with an arena takes its
/// own vectors' memory from the same arena.
template <typename T> class NodeAllocator {
  public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using propagate_on_container_copy_assignment = std::false_type;
    using is_always_equal = std::false_type;

    NodeAllocator() noexcept : Arena(nullptr) {}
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
        } else {
            Arena->Deallocate(p, n * sizeof(T));
        }
    }
    NodeAllocator select_on_container_copy_construction() const { return NodeAllocator(); }

    // As noexcept as the constructor, so that a growing vector moves its elements as it would
    // with the standard allocator.
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) noexcept(std::is_nothrow_constructible_v<U, Args&&...>) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        if (Arena != nullptr) {
            if constexpr (sizeof...(Args) == 0) {
                UseArena(*p, *Arena);
            } else if constexpr (MakesAlternative<Args...>()) {
                UseArena(*p, std::decay_t<Args>{}..., *Arena);
            }
        }
    }

    // An arena gives its memory back all at once, and the nodes in it hold nothing but other
    // node vectors of the same arena and plain values: they are not destroyed one by one, which
    // spares a walk over the whole tree of every phrase.
    template <typename U> void destroy(U* p) noexcept {
        static_assert(NeedsNoDestructorV<U>,
                      "a node left in an arena may own nothing but node vectors and plain values");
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

    NodeArena* GetArena() const { return Arena; }

  private:
    template <typename U> friend class NodeAllocator;

    // An alternative made in place, empty; not a node moved or copied in.
    template <typename... Args> static constexpr bool MakesAlternative() {
        if constexpr (sizeof...(Args) == 1) {
            return IsInPlaceTag<std::decay_t<Args>...>::value;
        } else {
            return false;
        }
    }
    template <typename A> struct IsInPlaceTag : std::false_type {};
    template <std::size_t I> struct IsInPlaceTag<std::in_place_index_t<I>> : std::true_type {};
    template <typename A> struct IsInPlaceTag<std::in_place_type_t<A>> : std::true_type {};

    NodeArena* Arena;
};

/// The number of members of a node type whose values may be left in an arena. Each node type
/// that may be sets it next to its definition; decomposing a node with the wrong number does
/// not compile, so a member added later is not overlooked.
template <typename T> inline constexpr std::size_t NodeFieldCount = 0;

namespace Detail {

template <typename... Ts> struct TypeList {};

template <typename T> auto FieldTypes(T& node) {
    constexpr std::size_t count = NodeFieldCount<T>;
    static_assert(count <= 4, "decomposing more members needs one more case");
    if constexpr (count == 1) {
        auto& [a] = node;
        return TypeList<decltype(a)>{};
    } else if constexpr (count == 2) {
        auto& [a, b] = node;
        return TypeList<decltype(a), decltype(b)>{};
    } else if constexpr (count == 3) {
        auto& [a, b, c] = node;
        return TypeList<decltype(a), decltype(b), decltype(c)>{};
    } else if constexpr (count == 4) {
        auto& [a, b, c, d] = node;
        return TypeList<decltype(a), decltype(b), decltype(c), decltype(d)>{};
    }
}

template <typename T, typename F> void ForEachField(T& node, F&& f) {
    constexpr std::size_t count = NodeFieldCount<T>;
    if constexpr (count == 1) {
        auto& [a] = node;
        f(a);
    } else if constexpr (count == 2) {
        auto& [a, b] = node;
        f(a), f(b);
    } else if constexpr (count == 3) {
        auto& [a, b, c] = node;
        f(a), f(b), f(c);
    } else if constexpr (count == 4) {
        auto& [a, b, c, d] = node;
        f(a), f(b), f(c), f(d);
    }
}

template <typename List> struct AllNeedNoDestructor;
template <typename... Ts>
struct AllNeedNoDestructor<TypeList<Ts...>>
    : std::bool_constant<(NeedsNoDestructor<std::remove_cv_t<Ts>>::value && ...)> {};

template <typename T> constexpr bool NodeNeedsNoDestructor() {
    if constexpr (std::is_trivially_destructible_v<T>) {
        return true;
    } else if constexpr (NodeFieldCount<T> == 0) {
        return false;
    } else {
        return AllNeedNoDestructor<decltype(FieldTypes(std::declval<T&>()))>::value;
    }
}

} // namespace Detail

template <typename T>
struct NeedsNoDestructor : std::bool_constant<Detail::NodeNeedsNoDestructor<T>()> {};
// Its elements are checked where its own elements are destroyed.
template <typename T> struct NeedsNoDestructor<NodeVector<T>> : std::true_type {};
template <typename T> struct NeedsNoDestructor<std::optional<T>> : NeedsNoDestructor<T> {};
template <typename... Ts>
struct NeedsNoDestructor<std::variant<Ts...>>
    : std::bool_constant<(NeedsNoDestructor<Ts>::value && ...)> {};

namespace Detail {
// A node just made holds empty vectors, empty optionals and variants in their first
// alternative, so what it holds is known without looking.
template <typename T> void UseArenaIn(T& value, NodeArena& arena);
// The vector owns nothing yet and its destructor would do nothing: it is made again in its
// place, with the arena, without being destroyed first.
template <typename T> void UseArenaIn(NodeVector<T>& vector, NodeArena& arena) {
    ::new (static_cast<void*>(&vector)) NodeVector<T>(NodeAllocator<T>(&arena));
}
template <typename T> void UseArenaIn(std::optional<T>&, NodeArena&) {}
template <typename... Ts> void UseArenaIn(std::variant<Ts...>& value, NodeArena& arena) {
    UseArenaIn(*std::get_if<0>(&value), arena);
}
template <typename T> void UseArenaIn(T& value, NodeArena& arena) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
        ForEachField(value, [&arena](auto& field) { UseArenaIn(field, arena); });
    }
}
} // namespace Detail

template <typename T> void UseArena(T& node, NodeArena& arena) { Detail::UseArenaIn(node, arena); }

template <std::size_t I, typename... Ts>
void UseArena(std::variant<Ts...>& node, std::in_place_index_t<I>, NodeArena& arena) {
    Detail::UseArenaIn(*std::get_if<I>(&node), arena);
}
template <typename A, typename... Ts>
void UseArena(std::variant<Ts...>& node, std::in_place_type_t<A>, NodeArena& arena) {
    Detail::UseArenaIn(*std::get_if<A>(&node), arena);
}

} // namespace TONARC::AST
