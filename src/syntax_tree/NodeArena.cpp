#include "NodeArena.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace TONARC::AST {

namespace {

constexpr std::size_t FirstChunkSize = std::size_t{64} << 10;
constexpr std::size_t LargestChunkSize = std::size_t{16} << 20;

thread_local NodeArena* CurrentArena = nullptr;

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

NodeArena* NodeArena::Current() { return CurrentArena; }

void* NodeArena::Allocate(std::size_t bytes, std::size_t alignment) {
    for (;;) {
        if (Next != nullptr) {
            // Alignments are powers of two.
            const auto address = reinterpret_cast<std::uintptr_t>(Next);
            const std::size_t padding = (~address + 1) & (alignment - 1);
            if (padding <= static_cast<std::size_t>(End - Next) &&
                bytes <= static_cast<std::size_t>(End - Next) - padding) {
                std::byte* result = Next + padding;
                Next = result + bytes;
                return result;
            }
            ++CurrentChunk;
        }
        const std::size_t wanted = bytes + alignment;
        while (CurrentChunk < Chunks.size() && Chunks[CurrentChunk].Size < wanted) {
            ++CurrentChunk;
        }
        if (CurrentChunk == Chunks.size()) {
            const std::size_t previous = Chunks.empty() ? 0 : Chunks.back().Size;
            const std::size_t grown = std::min(std::max(previous * 2, FirstChunkSize),
                                               LargestChunkSize);
            Chunks.push_back({});
            StartChunk(CurrentChunk, std::max(grown, wanted));
        } else {
            StartChunk(CurrentChunk, 0);
        }
    }
}

void NodeArena::StartChunk(std::size_t index, std::size_t bytes) {
    Chunk& chunk = Chunks[index];
    if (!chunk.Memory) {
        chunk.Memory.reset(new std::byte[bytes]);
        chunk.Size = bytes;
    }
    Next = chunk.Memory.get();
    End = Next + chunk.Size;
}

void NodeArena::Reset() {
    if (FreeOnReset) {
        Chunks.clear();
    }
    CurrentChunk = 0;
    Next = nullptr;
    End = nullptr;
}

NodeArenaScope::NodeArenaScope(NodeArena* arena) : Previous(CurrentArena) { CurrentArena = arena; }

NodeArenaScope::~NodeArenaScope() { CurrentArena = Previous; }

} // namespace TONARC::AST
