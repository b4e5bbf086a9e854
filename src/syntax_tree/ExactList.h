#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace TONARC::AST {

/// A list of a fixed number of elements, for the many short lists that are complete once made
/// (the statements of a small nested block): one pointer in its owner, and one block on the
/// heap of exactly the elements with their number in front, so that a list of two costs about
/// what its two elements do. It cannot grow; it reads as a range, copies deeply, and may be
/// declared with an element type that is completed later, as a recursive tree needs.
template <typename T> class ExactList {
    // The number, then the elements from the first offset their alignment allows.
    struct Header {
        std::size_t Size = 0;
    };
    static constexpr std::size_t ItemsOffset() {
        return (sizeof(Header) + alignof(T) - 1) / alignof(T) * alignof(T);
    }

  public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    ExactList() noexcept = default;
    /// Makes the count elements from first on, in order, each from *first: pass a move
    /// iterator to move them in. Nothing is allocated for none.
    template <typename Iterator> ExactList(Iterator first, std::size_t count) {
        if (count == 0) {
            return;
        }
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        void* memory = ::operator new(ItemsOffset() + count * sizeof(T));
        Block = ::new (memory) Header();
        T* items = Items();
        std::size_t made = 0;
        try {
            for (; made < count; ++made, ++first) {
                ::new (static_cast<void*>(items + made)) T(*first);
            }
        } catch (...) {
            Block->Size = made;
            Free();
            throw;
        }
        Block->Size = count;
    }
    ExactList(const ExactList& other) : ExactList(other.begin(), other.size()) {}
    ExactList(ExactList&& other) noexcept : Block(std::exchange(other.Block, nullptr)) {}
    ExactList& operator=(const ExactList& other) {
        if (this != &other) {
            ExactList copy(other);
            swap(copy);
        }
        return *this;
    }
    ExactList& operator=(ExactList&& other) noexcept {
        if (this != &other) {
            Free();
            Block = std::exchange(other.Block, nullptr);
        }
        return *this;
    }
    ~ExactList() { Free(); }

    void swap(ExactList& other) noexcept { std::swap(Block, other.Block); }

    bool empty() const noexcept { return Block == nullptr; }
    std::size_t size() const noexcept { return Block == nullptr ? 0 : Block->Size; }

    T* begin() noexcept { return Items(); }
    T* end() noexcept { return Items() + size(); }
    const T* begin() const noexcept { return Items(); }
    const T* end() const noexcept { return Items() + size(); }
    T& operator[](std::size_t index) noexcept { return Items()[index]; }
    const T& operator[](std::size_t index) const noexcept { return Items()[index]; }
    T& front() noexcept { return Items()[0]; }
    const T& front() const noexcept { return Items()[0]; }
    T& back() noexcept { return Items()[size() - 1]; }
    const T& back() const noexcept { return Items()[size() - 1]; }

    friend bool operator==(const ExactList& a, const ExactList& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator!=(const ExactList& a, const ExactList& b) { return !(a == b); }

  private:
    T* Items() const noexcept {
        if (Block == nullptr) {
            return nullptr;
        }
        return std::launder(
            reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(Block) + ItemsOffset()));
    }
    void Free() noexcept {
        if (Block == nullptr) {
            return;
        }
        if constexpr (!std::is_trivially_destructible_v<T>) {
            T* items = Items();
            for (std::size_t i = 0; i < Block->Size; ++i) {
                items[i].~T();
            }
        }
        Header* block = std::exchange(Block, nullptr);
        block->~Header();
        ::operator delete(static_cast<void*>(block));
    }

    Header* Block = nullptr;
};

} // namespace TONARC::AST
