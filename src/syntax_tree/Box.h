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

} // namespace TONARC::AST
