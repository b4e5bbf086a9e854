/*
 * Hands out node memory from chunks that double in size, and keeps large blocks apart in a table
 * so that each can be given back alone. A reset frees the large blocks but normally keeps the
 * chunks, which later allocations fill again from the first one on. Node destructors are not run
 * here.
 */
#include "NodeArena.h"

#include "memory/HugePages.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace TONARC::AST {

namespace {

constexpr std::size_t FirstChunkSize = std::size_t{64} << 10;
constexpr std::size_t LargestChunkSize = std::size_t{16} << 20;

// Under the address sanitizer memory given back is really freed, so that a node used after
// its arena was reset is reported instead of silently reading reused memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool FreeOnReset = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool FreeOnReset = true;
#else
constexpr bool FreeOnReset = false;
#endif
#else
constexpr bool FreeOnReset = false;
#endif

} // namespace

void* NodeArena::AllocateInNewChunk(std::size_t bytes, std::size_t alignment) {
    // Next is null before the first chunk and after a reset; then the current index itself is
    // still to be tried.
    if (Next != nullptr) {
        ++CurrentChunk;
    }
    // The extra alignment leaves room for padding wherever the chunk begins. Kept chunks smaller
    // than this are passed over.
    const std::size_t wanted = bytes + alignment;
    while (CurrentChunk < Chunks.size() && Chunks[CurrentChunk].Size < wanted) {
        ++CurrentChunk;
    }
    if (CurrentChunk == Chunks.size()) {
        const std::size_t previous = Chunks.empty() ? 0 : Chunks.back().Size;
        // Chunks go 64 KiB, 128 KiB and so on up to 16 MiB; a bigger request gets a chunk of its
        // own size.
        const std::size_t grown =
            std::min(std::max(previous * 2, FirstChunkSize), LargestChunkSize);
        Chunks.push_back({});
        StartChunk(CurrentChunk, std::max(grown, wanted));
    } else {
        StartChunk(CurrentChunk, 0);
    }
    return Allocate(bytes, alignment);
}

void NodeArena::StartChunk(std::size_t index, std::size_t bytes) {
    Chunk& chunk = Chunks[index];
    // A kept chunk is reused as it is, and bytes is ignored.
    if (!chunk.Memory) {
        chunk.Memory.reset(new std::byte[bytes]);
        chunk.Size = bytes;
        Memory::AdviseHugePages(chunk.Memory.get(), bytes);
    }
    Next = chunk.Memory.get();
    End = Next + chunk.Size;
}

NodeArena::~NodeArena() { FreeLarge(); }

void* NodeArena::AllocateLarge(std::size_t bytes, std::size_t alignment) {
    void* block = ::operator new (bytes, std::align_val_t{alignment});
    try {
        // The alignment is recorded because the matching delete needs it; if recording fails, the
        // block is freed before rethrowing.
        LargeBlocks.emplace(block, LargeBlock{bytes, alignment});
    } catch (...) {
        ::operator delete (block, std::align_val_t{alignment});
        throw;
    }
    LargeBytes += bytes;
    Memory::AdviseHugePages(block, bytes);
    return block;
}

void NodeArena::DeallocateLarge(void* block) noexcept {
    const auto found = LargeBlocks.find(block);
    // A pointer not in the table, null included, is ignored.
    if (found == LargeBlocks.end()) {
        return;
    }
    LargeBytes -= found->second.Bytes;
    ::operator delete (block, std::align_val_t{found->second.Alignment});
    LargeBlocks.erase(found);
}

void NodeArena::FreeLarge() noexcept {
    for (const auto& [block, large] : LargeBlocks) {
        ::operator delete (block, std::align_val_t{large.Alignment});
    }
    LargeBlocks.clear();
    LargeBytes = 0;
}

std::size_t NodeArena::ReservedBytes() const {
    std::size_t bytes = LargeBytes;
    for (const Chunk& chunk : Chunks) {
        bytes += chunk.Size;
    }
    return bytes;
}

void NodeArena::ResetChunks() {
    // What the nodes still hold of the heap goes back with them: they are never destroyed.
    FreeLarge();
    if (FreeOnReset) {
        Chunks.clear();
    }
    CurrentChunk = 0;
    Next = nullptr;
    End = nullptr;
}

} // namespace TONARC::AST
