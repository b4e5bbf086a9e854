#pragma once

#include <memory>
#include <stdexcept>

namespace TONARC::Testing {

// A value for the tests of containers: counts the live values, so that a value destroyed
// twice or never shows, and can be made to fail part-way through a copy.
struct Counted {
    explicit Counted(int value) : Value(std::make_shared<int>(value)) { ++Live; }
    Counted(const Counted& other) : Value(std::make_shared<int>(*other.Value)) {
        if (*other.Value == FailCopyOf) {
            throw std::runtime_error("copy failed");
        }
        ++Live;
    }
    Counted(Counted&& other) noexcept : Value(std::move(other.Value)) { ++Live; }
    Counted& operator=(const Counted&) = delete;
    ~Counted() { --Live; }
    bool operator==(const Counted& other) const { return *Value == *other.Value; }
    std::shared_ptr<int> Value;
    static inline int Live = 0;
    /// The value whose copies throw; none while negative.
    static inline int FailCopyOf = -1;
};

} // namespace TONARC::Testing
