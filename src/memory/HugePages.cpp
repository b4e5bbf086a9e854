#include "HugePages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace TONARC::Memory {

namespace {

constexpr std::uintptr_t HugePageSize = std::uintptr_t{2} << 20;

// Below this, a compilation's heap stays small enough that small pages serve it best.
constexpr std::size_t LargeCompilation = std::size_t{8} << 20;
// The heap grows by at least this much at a time, so that most of each step is advised
// before it is touched.
constexpr int HeapStep = 64 << 20;
// Allocations up to this size come from the heap; the largest vectors are advised one by one.
constexpr int LargestHeapBlock = 32 << 20;

// Under the address sanitizer, the heap is the sanitizer's, not the C library's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool OwnHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool OwnHeap = false;
#else
constexpr bool OwnHeap = true;
#endif
#else
constexpr bool OwnHeap = true;
#endif

#if defined(__GLIBC__)
// The end of the heap as far as it has been advised; null until PrepareHeap.
std::uintptr_t AdvisedEnd = 0;
// Fills the heap up to its first huge page; see PrepareHeap.
void* volatile HeapPadding = nullptr;
#endif

void Advise(std::uintptr_t first, std::uintptr_t last) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    first = (first + HugePageSize - 1) & ~(HugePageSize - 1);
    last &= ~(HugePageSize - 1);
    if (first < last) {
        // Only advice: when the kernel declines, the memory is simply mapped in small pages.
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#else
    (void)first;
    (void)last;
#endif
}

} // namespace

void AdviseHugePages(void* begin, std::size_t bytes) noexcept {
    AdviseHeap();
    if (begin == nullptr || bytes < HugePageAdviceThreshold) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    Advise(start, start + bytes);
}

void PrepareHeap(std::size_t expectedBytes) noexcept {
#if defined(__GLIBC__)
    if (!OwnHeap || AdvisedEnd != 0) {
        return;
    }
    // Blocks up to this size come from the heap at every size of compilation, so that what one
    // stage frees is reused by the next instead of being unmapped and faulted in anew.
    ::mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    if (expectedBytes < LargeCompilation) {
        return;
    }
    ::mallopt(M_TRIM_THRESHOLD, HeapStep * 2);
    ::mallopt(M_TOP_PAD, HeapStep);
    AdvisedEnd = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // One allocation larger than what is left on top makes the heap take its first step now,
    // so that it can be advised before anything is put there. Growing, the heap writes the
    // header of its new top just past that allocation, before the advice: the page it touches
    // there keeps its huge page from ever being one. So the allocation is as large as a step,
    // and that page lies near the top of the step, where a compilation of a size to need huge
    // pages reaches last. Held in a volatile, as an allocation that is freed unused may be left
    // out by the compiler.
    ::mallopt(M_MMAP_THRESHOLD, HeapStep);
    void* volatile first = std::malloc(HeapStep - HugePageSize);
    ::mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    const auto start = reinterpret_cast<std::uintptr_t>(first);
    std::free(first);
    AdviseHeap();
    // What lies before the first huge page boundary of the new step can only have small
    // pages: one block, never freed and never touched past its header, fills it, so that what
    // is allocated next starts on a huge page.
    const std::uintptr_t boundary = (start + HugePageSize - 1) & ~(HugePageSize - 1);
    if (start != 0 && boundary - start > 64) {
        HeapPadding = std::malloc(boundary - start - 32);
    }
#else
    (void)expectedBytes;
#endif
}

void AdviseHeap() noexcept {
#if defined(__GLIBC__)
    if (AdvisedEnd == 0) {
        return;
    }
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    if (end > AdvisedEnd) {
        Advise(AdvisedEnd, end);
    }
    // After the heap has shrunk, what it grows back into is new memory to advise.
    AdvisedEnd = end;
#endif
}

void ReleaseFreeHeap() noexcept {
#if defined(__GLIBC__)
    if (AdvisedEnd != 0) {
        ::malloc_trim(0);
        AdviseHeap();
    }
#endif
}

} // namespace TONARC::Memory
