#include "AttributeName.h"
#include "InPlaceWord.h"
#include "TextPool.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

namespace TONARC::AST {

namespace {

// The distinct long names met so far, each kept once in a pool, and found again through an
// open-addressed table of their places: a source of millions of distinct names costs a few words
// for each beyond its characters.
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
                Slots[i] = Pool.Store(text);
                ++Count;
                return Slots[i];
            }
            if (Read(Slots[i]) == text) {
                return Slots[i];
            }
        }
    }

    static std::string_view Read(const char* kept) { return TextPool<8>::Read(kept); }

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

    std::mutex Lock;
    std::vector<const char*> Slots;
    std::size_t Count = 0;
    // Each name starts on eight bytes, so its place has its lowest bit clear.
    TextPool<8> Pool;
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
