#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace TONARC::AST {

/// Texts kept for as long as the pool lives, each as its length and its characters in blocks
/// that never move, so that a text is known by one pointer: a source can name millions of
/// phrases or attributes, and a string of its own for each would cost a heap block, several
/// times its characters. Each text starts on a multiple of Alignment. The blocks grow from a
/// few KiB to 1 MiB, so that a small module takes little.
template <std::size_t Alignment = 1> class TextPool {
    static_assert((Alignment & (Alignment - 1)) == 0);

  public:
    TextPool() = default;
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;
    /// The texts stay where they are and go with the blocks: the pool moved from is empty.
    TextPool(TextPool&& other) noexcept
        : Blocks(std::move(other.Blocks)), Next(std::exchange(other.Next, nullptr)),
          Free(std::exchange(other.Free, 0)),
          NextBlockBytes(std::exchange(other.NextBlockBytes, InitialBlockBytes)) {
        other.Blocks.clear();
    }
    TextPool& operator=(TextPool&& other) noexcept {
        if (this != &other) {
            Blocks = std::move(other.Blocks);
            other.Blocks.clear();
            Next = std::exchange(other.Next, nullptr);
            Free = std::exchange(other.Free, 0);
            NextBlockBytes = std::exchange(other.NextBlockBytes, InitialBlockBytes);
        }
        return *this;
    }
    ~TextPool() = default;

    const char* Store(std::string_view text) {
        const auto size = static_cast<std::uint32_t>(text.size());
        const std::size_t needed = (sizeof size + text.size() + Alignment - 1) & ~(Alignment - 1);
        if (Free < needed) {
            NextBlockBytes = std::min(NextBlockBytes * 2, MaxBlockBytes);
            const std::size_t block = std::max(needed, NextBlockBytes);
            Blocks.emplace_back(new char[block]);
            Next = Blocks.back().get();
            Free = block;
        }
        char* kept = Next;
        std::memcpy(kept, &size, sizeof size);
        std::memcpy(kept + sizeof size, text.data(), text.size());
        Next += needed;
        Free -= needed;
        return kept;
    }

    static std::string_view Read(const char* kept) {
        std::uint32_t size = 0;
        std::memcpy(&size, kept, sizeof size);
        return {kept + sizeof size, size};
    }

  private:
    static constexpr std::size_t InitialBlockBytes = std::size_t{1} << 11;
    static constexpr std::size_t MaxBlockBytes = std::size_t{1} << 20;

    std::vector<std::unique_ptr<char[]>> Blocks;
    char* Next = nullptr;
    std::size_t Free = 0;
    std::size_t NextBlockBytes = InitialBlockBytes;
};

} // namespace TONARC::AST
