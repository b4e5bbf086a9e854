#pragma once

#include <memory>
#include <utility>

namespace TONARC::AST {

/// Holds one heap node of a recursive tree; copies deeply. A moved-from box is empty and may
/// only be assigned to or destroyed.
template <typename T> class Box {
  public:
    Box() : Ptr(std::make_unique<T>()) {}
    Box(T value) : Ptr(std::make_unique<T>(std::move(value))) {}
    Box(const Box& other) : Ptr(std::make_unique<T>(*other.Ptr)) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& other) {
        if (this != &other) {
            Ptr = std::make_unique<T>(*other.Ptr);
        }
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    ~Box() = default;

    T& Get() { return *Ptr; }
    const T& Get() const { return *Ptr; }
    T& operator*() { return *Ptr; }
    const T& operator*() const { return *Ptr; }
    T* operator->() { return Ptr.get(); }
    const T* operator->() const { return Ptr.get(); }

  private:
    std::unique_ptr<T> Ptr;
};

/// An optional value held on the heap: empty, it costs one pointer. Reads as std::optional;
/// copies deeply.
template <typename T> class OptionalBox {
  public:
    OptionalBox() noexcept = default;
    OptionalBox(T value) : Ptr(std::make_unique<T>(std::move(value))) {}
    OptionalBox(const OptionalBox& other)
        : Ptr(other.Ptr ? std::make_unique<T>(*other.Ptr) : nullptr) {}
    OptionalBox(OptionalBox&&) noexcept = default;
    OptionalBox& operator=(const OptionalBox& other) {
        if (this != &other) {
            OptionalBox copy(other);
            Ptr = std::move(copy.Ptr);
        }
        return *this;
    }
    OptionalBox& operator=(OptionalBox&&) noexcept = default;
    OptionalBox& operator=(T value) {
        Ptr = std::make_unique<T>(std::move(value));
        return *this;
    }
    ~OptionalBox() = default;

    bool has_value() const noexcept { return Ptr != nullptr; }
    explicit operator bool() const noexcept { return Ptr != nullptr; }
    T& operator*() { return *Ptr; }
    const T& operator*() const { return *Ptr; }
    T* operator->() { return Ptr.get(); }
    const T* operator->() const { return Ptr.get(); }
    void reset() noexcept { Ptr.reset(); }

  private:
    std::unique_ptr<T> Ptr;
};

} // namespace TONARC::AST
