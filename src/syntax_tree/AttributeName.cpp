#include "AttributeName.h"
#include "InPlaceWord.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

namespace TONARC::AST {

namespace {

// The distinct long names met so far, each kept once as its length and its characters, in
// blocks that never move, and found again through an open-addressed table of their places: a
// source of millions of distinct names costs a few words for each beyond its characters.
class NameTable {
  public:
    const char* Intern(std::string_view text) {
        const std::lock_guard<std::mutex> guard(Lock);
        if ((Count + 1) * 2 > Slots.size()) {
            Grow();
        }
        const std::size_t mask = Slots.size() - 1;
        for (std::size_t i = Hash(text) & mask;; i = (i + 1) & mask) {
            if (Slots[i] == nullptr) {
                Slots[i] = Store(text);
                ++Count;
                return Slots[i];
            }
            if (Read(Slots[i]) == text) {
                return Slots[i];
            }
        }
    }

    static std::string_view Read(const char* kept) {
        std::uint32_t size = 0;
        std::memcpy(&size, kept, sizeof size);
        return {kept + sizeof size, size};
    }

  private:
    static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

    void Grow() {
        std::vector<const char*> slots(Slots.empty() ? 64 : Slots.size() * 2, nullptr);
        const std::size_t mask = slots.size() - 1;
        for (const char* kept : Slots) {
            if (kept != nullptr) {
                std::size_t i = Hash(Read(kept)) & mask;
                while (slots[i] != nullptr) {
                    i = (i + 1) & mask;
                }
                slots[i] = kept;
            }
        }
        Slots.swap(slots);
    }

    // Each name starts on eight bytes, so its place has its lowest bit clear.
    const char* Store(std::string_view text) {
        const auto size = static_cast<std::uint32_t>(text.size());
        const std::size_t needed = (sizeof size + text.size() + 7) & ~std::size_t{7};
        if (Free < needed) {
            const std::size_t block = std::max(needed, BlockBytes);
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

    static constexpr std::size_t BlockBytes = std::size_t{1} << 20;

    std::mutex Lock;
    std::vector<const char*> Slots;
    std::size_t Count = 0;
    std::vector<std::unique_ptr<char[]>> Blocks;
    char* Next = nullptr;
    std::size_t Free = 0;
};

NameTable& Table() {
    static NameTable table;
    return table;
}

} // namespace

AttributeName::AttributeName(std::string_view text) {
    if (text.size() <= InPlaceBytes) {
        std::uint64_t word = static_cast<std::uint64_t>(text.size()) << 1 | 1;
        for (std::size_t i = 0; i < text.size(); ++i) {
            word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i + 1));
        }
        Word = word;
        return;
    }
    Word = reinterpret_cast<std::uintptr_t>(Table().Intern(text));
}

std::string_view AttributeName::View() const noexcept {
    if ((Word & 1) != 0) {
        return {reinterpret_cast<const char*>(&Word) + 1, static_cast<std::size_t>(Word >> 1 & 7)};
    }
    return NameTable::Read(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(Word)));
}

std::ostream& operator<<(std::ostream& out, const AttributeName& name) {
    return out << name.View();
}

} // namespace TONARC::AST
