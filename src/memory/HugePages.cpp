#include "HugePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace TONARC::Memory {

void AdviseHugePages(void* begin, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (begin == nullptr || bytes < HugePageAdviceThreshold) {
        return;
    }
    constexpr std::uintptr_t HugePageSize = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + HugePageSize - 1) & ~(HugePageSize - 1);
    const std::uintptr_t last = (start + bytes) & ~(HugePageSize - 1);
    if (first < last) {
        // Only advice: when the kernel declines, the memory is simply mapped in small pages.
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#else
    (void)begin;
    (void)bytes;
#endif
}

} // namespace TONARC::Memory
