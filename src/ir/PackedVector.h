#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace TONARC::IR {

/// A growable array of plain values in sixteen bytes: the address and two 32-bit counts. A
/// large song holds a list of elements for each of hundreds of thousands of blocks. Grows
/// in place where the heap lets it, since the values are moved as bytes.
template <typename T> class PackedVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    PackedVector() noexcept = default;
    PackedVector(const PackedVector& other) {
        if (other.Size != 0) {
            Reallocate(other.Size);
            std::memcpy(static_cast<void*>(Data), other.Data, other.Size * sizeof(T));
            Size = other.Size;
        }
    }
    PackedVector(PackedVector&& other) noexcept
        : Data(std::exchange(other.Data, nullptr)), Size(std::exchange(other.Size, 0)),
          Capacity(std::exchange(other.Capacity, 0)) {}
    PackedVector& operator=(const PackedVector& other) {
        if (this != &other) {
            PackedVector copy(other);
            Swap(copy);
        }
        return *this;
    }
    PackedVector& operator=(PackedVector&& other) noexcept {
        if (this != &other) {
            PackedVector taken(std::move(other));
            Swap(taken);
        }
        return *this;
    }
    ~PackedVector() { std::free(Data); }

    std::size_t size() const { return Size; }
    bool empty() const { return Size == 0; }
    std::size_t capacity() const { return Capacity; }
    T* data() { return Data; }
    const T* data() const { return Data; }
    T& operator[](std::size_t i) { return Data[i]; }
    const T& operator[](std::size_t i) const { return Data[i]; }

    void reserve(std::size_t n) {
        if (n > Capacity) {
            Reallocate(n);
        }
    }
    void push_back(const T& value) {
        if (Size == Capacity) {
            Grow();
        }
        ::new (static_cast<void*>(Data + Size)) T(value);
        ++Size;
    }
    template <typename... Args> void emplace_back(Args&&... args) {
        push_back(T(std::forward<Args>(args)...));
    }
    /// Keeps the memory, as a vector does.
    void clear() noexcept { Size = 0; }

  private:
    static constexpr std::size_t MaxSize = 0xFFFFFFFFu;

    /// Out of the path of an append that has room.
    [[gnu::noinline]] void Grow() { Reallocate(Capacity == 0 ? 4 : std::size_t{Capacity} * 2); }
    void Reallocate(std::size_t n) {
        if (n > MaxSize) {
            if (Size == MaxSize) {
                throw std::length_error("PackedVector: too many elements");
            }
            n = MaxSize;
        }
        void* memory = std::realloc(Data, n * sizeof(T));
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        Data = static_cast<T*>(memory);
        Capacity = static_cast<std::uint32_t>(n);
    }
    void Swap(PackedVector& other) noexcept {
        std::swap(Data, other.Data);
        std::swap(Size, other.Size);
        std::swap(Capacity, other.Capacity);
    }

    T* Data = nullptr;
    std::uint32_t Size = 0;
    std::uint32_t Capacity = 0;
};

} // namespace TONARC::IR
