#pragma once

#include <algorithm>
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
///
/// A short array that is done growing can be moved into memory that someone else owns and
/// gives back (MoveInto): a heap block of one element costs twice its size. Such an array
/// has no room beyond its values (a capacity of 0): it is copied to the heap when it grows,
/// and its memory is not freed with it.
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
    ~PackedVector() {
        if (Capacity != 0) {
            std::free(Data);
        }
    }

    std::size_t size() const { return Size; }
    bool empty() const { return Size == 0; }
    std::size_t capacity() const { return Capacity; }
    T* data() { return Data; }
    const T* data() const { return Data; }
    T& operator[](std::size_t i) { return Data[i]; }
    const T& operator[](std::size_t i) const { return Data[i]; }

    void reserve(std::size_t n) {
        // Values not in memory of the array's own have no room beyond them.
        if (n > std::max<std::size_t>(Capacity, Size)) {
            Reallocate(n);
        }
    }
    void push_back(const T& value) {
        // Also for values in memory not the array's own, which has a capacity of 0.
        if (Size >= Capacity) {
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

    /// Moves the values into memory of exactly size() values, suitably aligned, which must
    /// outlive the array, and gives back the array's own.
    void MoveInto(void* memory) noexcept {
        std::memcpy(memory, static_cast<const void*>(Data), Size * sizeof(T));
        if (Capacity != 0) {
            std::free(Data);
        }
        Data = static_cast<T*>(memory);
        Capacity = 0;
    }

  private:
    static constexpr std::size_t MaxSize = 0xFFFFFFFFu;

    /// Out of the path of an append that has room.
    [[gnu::noinline]] void Grow() {
        Reallocate(std::max<std::size_t>({4, std::size_t{Capacity} * 2, std::size_t{Size} * 2}));
    }
    void Reallocate(std::size_t n) {
        if (n > MaxSize) {
            if (Size == MaxSize) {
                throw std::length_error("PackedVector: too many elements");
            }
            n = MaxSize;
        }
        // Values in memory the array does not own are copied out of it.
        void* memory =
            Capacity != 0 ? std::realloc(Data, n * sizeof(T)) : std::malloc(n * sizeof(T));
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        if (Capacity == 0 && Size != 0) {
            std::memcpy(memory, static_cast<const void*>(Data), Size * sizeof(T));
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
