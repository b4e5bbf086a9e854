#pragma once

#include "NodeArena.h"

#include <memory>
#include <new>
#include <utility>

namespace TONARC::AST {

/// An optional node held apart, so that an empty one costs little: in an arena, which the
/// node is left in as the arena's other nodes are, or on the heap. Reads as std::optional;
/// a copy is on the heap and deep.
template <typename T> class OptionalNode {
    static_assert(NeedsNoDestructorV<T>, "a node left in an arena may own nothing but nodes");

  public:
    OptionalNode() noexcept = default;
    OptionalNode(T value) : Ptr(new T(std::move(value))) {}
    OptionalNode(const OptionalNode& other) : Ptr(other.Ptr ? new T(*other.Ptr) : nullptr) {}
    OptionalNode(OptionalNode&& other) noexcept
        : Ptr(std::exchange(other.Ptr, nullptr)), Arena(std::exchange(other.Arena, nullptr)) {}
    OptionalNode& operator=(const OptionalNode& other) {
        if (this != &other) {
            OptionalNode copy(other);
            Swap(copy);
        }
        return *this;
    }
    OptionalNode& operator=(OptionalNode&& other) noexcept {
        if (this != &other) {
            OptionalNode taken(std::move(other));
            Swap(taken);
        }
        return *this;
    }
    OptionalNode& operator=(T value) {
        OptionalNode made(std::move(value));
        Swap(made);
        return *this;
    }
    ~OptionalNode() { Release(); }

    /// Holds the value in the arena, or on the heap without one.
    void Emplace(T&& value, NodeArena* arena) {
        reset();
        if (arena == nullptr) {
            Ptr = new T(std::move(value));
            return;
        }
        Ptr = ::new (arena->Allocate(sizeof(T), alignof(T))) T(std::move(value));
        Arena = arena;
    }

    bool has_value() const noexcept { return Ptr != nullptr; }
    explicit operator bool() const noexcept { return Ptr != nullptr; }
    T& operator*() { return *Ptr; }
    const T& operator*() const { return *Ptr; }
    T* operator->() { return Ptr; }
    const T* operator->() const { return Ptr; }

    /// Empties it. A value in an arena is given back with what it took from there since, so
    /// that the arena hands out that memory again when it was the last it handed out.
    void reset() noexcept {
        if (Arena != nullptr) {
            T* value = std::exchange(Ptr, nullptr);
            // Given back first, the node's own memory comes before it and is given back after.
            std::exchange(Arena, nullptr)->Deallocate(value, sizeof(T));
            value->~T();
            return;
        }
        Release();
    }

  private:
    void Release() noexcept {
        if (Arena == nullptr) {
            delete std::exchange(Ptr, nullptr);
        }
    }
    void Swap(OptionalNode& other) noexcept {
        std::swap(Ptr, other.Ptr);
        std::swap(Arena, other.Arena);
    }

    T* Ptr = nullptr;
    NodeArena* Arena = nullptr;
};

} // namespace TONARC::AST
