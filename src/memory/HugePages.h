#pragma once

#include <cstddef>

namespace TONARC::Memory {

/// Below this size, advice is not worth a system call.
constexpr std::size_t HugePageAdviceThreshold = std::size_t{4} << 20;

/// Advises the kernel to back the whole huge pages inside the given memory, not yet touched,
/// by huge pages: filling a block of tens of megabytes then costs a few dozen page faults
/// instead of thousands. Does nothing for small blocks and where there is no such advice.
void AdviseHugePages(void* begin, std::size_t bytes) noexcept;

/// The same for the reserved capacity of a vector, called after it has grown.
template <typename Vector> void AdviseHugePagesFor(Vector& vector) noexcept {
    AdviseHugePages(vector.data(), vector.capacity() * sizeof(*vector.data()));
}

} // namespace TONARC::Memory
