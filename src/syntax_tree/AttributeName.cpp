#include "AttributeName.h"

#include <mutex>
#include <ostream>
#include <unordered_set>

namespace TONARC::AST {

#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
// The characters held in place are read where they lie, above the lowest byte of the word.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the in-place form needs little endian");
#endif
static_assert(sizeof(std::uintptr_t) <= sizeof(std::uint64_t));

namespace {

// The distinct long names met so far; a node's string never moves.
struct NameTable {
    std::mutex Lock;
    std::unordered_set<std::string> Names;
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
    NameTable& table = Table();
    const std::lock_guard<std::mutex> guard(table.Lock);
    const std::string& kept = *table.Names.emplace(text).first;
    Word = reinterpret_cast<std::uintptr_t>(&kept);
}

std::string_view AttributeName::View() const noexcept {
    if ((Word & 1) != 0) {
        return {reinterpret_cast<const char*>(&Word) + 1, static_cast<std::size_t>(Word >> 1 & 7)};
    }
    return *reinterpret_cast<const std::string*>(static_cast<std::uintptr_t>(Word));
}

std::ostream& operator<<(std::ostream& out, const AttributeName& name) {
    return out << name.View();
}

} // namespace TONARC::AST
