/*
 * Stores, reads and frees the text behind the word: Assign picks the form by length, View and
 * Release tell the forms apart by the lowest bit. Assignment frees the old block before taking
 * over the other's word, which it leaves empty so that one owner frees each block.
 */
#include "CompactString.h"
#include "InPlaceWord.h"

#include <cstring>
#include <utility>

namespace TONARC::AST {

namespace {

// The heap block: the length, then the characters.
struct HeapText {
    std::size_t Size;
};

} // namespace

CompactString& CompactString::operator=(const CompactString& other) {
    if (this != &other) {
        // Copied first, so that a failed allocation leaves this string as it was.
        CompactString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CompactString& CompactString::operator=(CompactString&& other) noexcept {
    if (this != &other) {
        Release();
        Word = other.Word;
        other.Word = EmptyWord;
    }
    return *this;
}

std::string_view CompactString::View() const noexcept {
    if (InPlace()) {
        return {reinterpret_cast<const char*>(&Word) + 1, static_cast<std::size_t>(Word >> 1 & 7)};
    }
    const auto* block = reinterpret_cast<const HeapText*>(static_cast<std::uintptr_t>(Word));
    return {reinterpret_cast<const char*>(block + 1), block->Size};
}

// Overwrites the word without releasing it, so it must hold no block yet.
void CompactString::Assign(std::string_view text) {
    if (text.size() <= InPlaceBytes) {
        std::uint64_t word = static_cast<std::uint64_t>(text.size()) << 1 | 1;
        std::memcpy(reinterpret_cast<char*>(&word) + 1, text.data(), text.size());
        Word = word;
        return;
    }
    // Rounded up to whole units: with eight-byte ones, 9 characters take 1 + 2.
    const std::size_t words = 1 + (text.size() + sizeof(HeapText) - 1) / sizeof(HeapText);
    auto* block = new HeapText[words];
    block->Size = text.size();
    std::memcpy(block + 1, text.data(), text.size());
    Word = reinterpret_cast<std::uintptr_t>(block);
}

void CompactString::Release() noexcept {
    if (!InPlace()) {
        delete[] reinterpret_cast<HeapText*>(static_cast<std::uintptr_t>(Word));
        Word = EmptyWord;
    }
}

} // namespace TONARC::AST
