#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace TONARC::AST {

/// A list read by index whose first chunk doubles from a few elements up to 2^ChunkBits
/// elements (moving them, which costs little while they are that few), after which every
/// further chunk holds 2^ChunkBits and never moves: a short list takes about what it holds, a
/// list of millions never holds its old and its new room at once and wastes at most one chunk.
/// Not copyable: its owner copies what it means to keep.
template <typename T, unsigned ChunkBits> class GrowingChunks {
    static constexpr std::size_t ChunkSize = std::size_t{1} << ChunkBits;
    static constexpr std::size_t Mask = ChunkSize - 1;
    // The least a block on the heap holds.
    static constexpr std::size_t FirstRoom = std::max<std::size_t>(1, 24 / sizeof(T));
    static_assert(FirstRoom <= ChunkSize);
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    static_assert(std::is_nothrow_move_constructible_v<T>);

  public:
    GrowingChunks() noexcept = default;
    GrowingChunks(const GrowingChunks&) = delete;
    GrowingChunks& operator=(const GrowingChunks&) = delete;
    ~GrowingChunks() {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (std::size_t i = 0; i < Size; ++i) {
                (*this)[i].~T();
            }
        }
        ::operator delete(static_cast<void*>(First));
        for (T* chunk : Rest) {
            ::operator delete(static_cast<void*>(chunk));
        }
    }

    std::size_t size() const noexcept { return Size; }
    T& operator[](std::size_t index) noexcept {
        return (index >> ChunkBits) == 0 ? First[index]
                                         : Rest[(index >> ChunkBits) - 1][index & Mask];
    }
    const T& operator[](std::size_t index) const noexcept {
        return (index >> ChunkBits) == 0 ? First[index]
                                         : Rest[(index >> ChunkBits) - 1][index & Mask];
    }

    template <typename... Args> T& emplace_back(Args&&... args) {
        if (Size < ChunkSize) {
            if (Size == FirstCapacity) {
                GrowFirst();
            }
        } else if ((Size & Mask) == 0) {
            // Room in the table first, so that a failure to grow it loses no chunk.
            if (Rest.size() == Rest.capacity()) {
                Rest.reserve(Rest.empty() ? 4 : 2 * Rest.size());
            }
            Rest.push_back(static_cast<T*>(::operator new(ChunkSize * sizeof(T))));
        }
        T* element = ::new (static_cast<void*>(&(*this)[Size])) T(std::forward<Args>(args)...);
        ++Size;
        return *element;
    }

    /// Ends the list after its first count elements, keeping the room.
    void Truncate(std::size_t count) noexcept {
        while (Size > count) {
            (*this)[--Size].~T();
        }
    }

  private:
    void GrowFirst() {
        const std::size_t capacity =
            FirstCapacity == 0 ? FirstRoom : std::min(2 * FirstCapacity, ChunkSize);
        T* grown = static_cast<T*>(::operator new(capacity * sizeof(T)));
        for (std::size_t i = 0; i < Size; ++i) {
            ::new (static_cast<void*>(grown + i)) T(std::move(First[i]));
            First[i].~T();
        }
        ::operator delete(static_cast<void*>(First));
        First = grown;
        FirstCapacity = capacity;
    }

    T* First = nullptr;
    std::size_t FirstCapacity = 0;
    std::size_t Size = 0;
    std::vector<T*> Rest;
};

} // namespace TONARC::AST
