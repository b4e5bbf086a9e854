#pragma once

#include <cstddef>

namespace TONARC::Memory {

/// Below this size, advice is not worth a system call.
constexpr std::size_t HugePageAdviceThreshold = std::size_t{4} << 20;

/// Advises the kernel to back the whole huge pages inside the given memory, not yet touched,
/// by huge pages: filling a block of tens of megabytes then costs a few dozen page faults
/// instead of thousands. Does nothing for small blocks and where there is no such advice.
/// Also advises the part of the heap grown since the last advice, once PrepareHeap has been
/// called.
void AdviseHugePages(void* begin, std::size_t bytes) noexcept;

/// The same for the reserved capacity of a vector, called after it has grown.
template <typename Vector> void AdviseHugePagesFor(Vector& vector) noexcept {
    AdviseHugePages(vector.data(), vector.capacity() * sizeof(*vector.data()));
}

/// Sets the heap up for a compilation that will allocate about the given number of bytes in
/// many blocks of all sizes (the events of many phrases). For a large one, the heap then
/// grows in large steps, keeps what is freed for reuse instead of giving it back, and is
/// advised to be backed by huge pages as it grows: see AdviseHeap. A small one only takes its
/// large blocks from the heap as well, so that freed memory is reused; it gets no huge pages,
/// as a huge page costs more to clear than a small song takes to compile.
void PrepareHeap(std::size_t expectedBytes) noexcept;

/// Advises the heap grown since the last call, while still untouched; cheap when it has not
/// grown. Call it where much has been allocated.
void AdviseHeap() noexcept;

/// Gives the pages of what the heap holds free back to the system, once PrepareHeap has set it
/// up to keep them: call it where a large part of the compilation's memory has just been freed,
/// so that the next stage does not add its memory on top of it.
void ReleaseFreeHeap() noexcept;

} // namespace TONARC::Memory
