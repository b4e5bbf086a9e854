// The global operator new and delete of the statically linked tonarc. Outside Valgrind they are
// the C library's malloc and free, as in the standard library. A statically linked program has
// no shared C library in which Memcheck could replace malloc, so under Valgrind every block
// comes instead from memory that this heap describes to Memcheck: each block is announced with
// red zones around it and withdrawn when it is deleted, and its memory is never handed out
// again, so that Memcheck reports reads past a block, use after delete and leaks as it does for
// its own heap.
//
// Memcheck also takes the static thread block, which the C library takes from the program break
// and leaves as the kernel zeroed it, for uninitialised memory: the thread-local variables in it
// are declared defined before anything reads them (see DefineThreadLocals).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <link.h>
#include <new>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <valgrind/memcheck.h>

namespace {

constexpr std::size_t RedZone = 64;
constexpr std::size_t Alignment = 64;
// Blocks at least this large get memory of their own, given back when they are deleted.
constexpr std::size_t LargeBlock = std::size_t{1} << 20;
constexpr std::size_t RegionSize = std::size_t{16} << 20;

// The part of the current region not handed out yet.
char* Next = nullptr;
char* End = nullptr;

void* Map(std::size_t bytes) {
    void* memory =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return nullptr;
    }
    // Nothing in it may be touched until it is announced as a block.
    VALGRIND_MAKE_MEM_NOACCESS(memory, bytes);
    return memory;
}

// The size of the mapping of a large block is kept in the red zone before it; small blocks
// keep 0 there.
std::size_t* MappingSizeOf(char* block) { return reinterpret_cast<std::size_t*>(block - RedZone); }

void* AllocateChecked(std::size_t size) {
    const std::size_t rounded = (size + Alignment - 1) & ~(Alignment - 1);
    const std::size_t needed = rounded + 2 * RedZone;
    if (needed < rounded) {
        return nullptr;
    }
    char* block = nullptr;
    std::size_t mappingSize = 0;
    if (needed >= LargeBlock) {
        mappingSize = needed;
        char* memory = static_cast<char*>(Map(mappingSize));
        if (memory == nullptr) {
            return nullptr;
        }
        block = memory + RedZone;
    } else {
        if (Next == nullptr || static_cast<std::size_t>(End - Next) < needed) {
            Next = static_cast<char*>(Map(RegionSize));
            if (Next == nullptr) {
                return nullptr;
            }
            End = Next + RegionSize;
        }
        block = Next + RedZone;
        Next += needed;
    }
    VALGRIND_MAKE_MEM_UNDEFINED(MappingSizeOf(block), sizeof(std::size_t));
    *MappingSizeOf(block) = mappingSize;
    VALGRIND_MAKE_MEM_NOACCESS(MappingSizeOf(block), sizeof(std::size_t));
    VALGRIND_MALLOCLIKE_BLOCK(block, size, RedZone, 0);
    return block;
}

void FreeChecked(void* pointer) {
    char* const block = static_cast<char*>(pointer);
    VALGRIND_FREELIKE_BLOCK(block, RedZone);
    VALGRIND_MAKE_MEM_DEFINED(MappingSizeOf(block), sizeof(std::size_t));
    const std::size_t mappingSize = *MappingSizeOf(block);
    VALGRIND_MAKE_MEM_NOACCESS(MappingSizeOf(block), sizeof(std::size_t));
    if (mappingSize != 0) {
        ::munmap(block - RedZone, mappingSize);
    }
}

void* Allocate(std::size_t size) {
    for (;;) {
        void* const pointer =
            RUNNING_ON_VALGRIND ? AllocateChecked(size) : std::malloc(size == 0 ? 1 : size);
        if (pointer != nullptr) {
            return pointer;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

void Free(void* pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    if (RUNNING_ON_VALGRIND) {
        FreeChecked(pointer);
    } else {
        std::free(pointer);
    }
}

// The thread-local variables of the program lie just below the thread pointer, as the initial
// image copied there followed by zeros; they are all defined. Run before other constructors.
__attribute__((constructor(101))) void DefineThreadLocals() {
#if defined(__x86_64__)
    if (!RUNNING_ON_VALGRIND) {
        return;
    }
    const auto* const headers = reinterpret_cast<const ElfW(Phdr)*>(::getauxval(AT_PHDR));
    const std::size_t count = ::getauxval(AT_PHNUM);
    for (std::size_t i = 0; headers != nullptr && i < count; ++i) {
        if (headers[i].p_type != PT_TLS) {
            continue;
        }
        const std::size_t align = headers[i].p_align == 0 ? 1 : headers[i].p_align;
        const std::size_t size = (headers[i].p_memsz + align - 1) / align * align;
        char* threadPointer = nullptr;
        asm("mov %%fs:0, %0" : "=r"(threadPointer));
        VALGRIND_MAKE_MEM_DEFINED(threadPointer - size, size);
    }
#endif
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* pointer) noexcept { Free(pointer); }
void operator delete[](void* pointer) noexcept { Free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Free(pointer); }
