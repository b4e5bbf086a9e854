/*
 * Converts between UTF-8 bytes and code points, and tells which code points can begin or continue
 * an identifier. Decoding returns the number of bytes used, or 0 for what it cannot read, so a
 * caller advances by the result and stops at 0. The identifier tests settle ASCII and the planes
 * above the first by comparison and search sorted range tables for the rest.
 */
#include "Utf8.h"

#include <algorithm>
#include <iterator>

namespace TONARC::Parser {

namespace {

struct CodePointRange {
    char32_t First;
    char32_t Last;
};

// clang-format off
constexpr CodePointRange ExtraIdentifierCharacters[] = {
    {0x00A8, 0x00A8}, {0x00AA, 0x00AA}, {0x00AD, 0x00AD}, {0x00AF, 0x00AF}, {0x00B2, 0x00B5},
    {0x00B7, 0x00BA}, {0x00BC, 0x00BE}, {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x167F},
    {0x1681, 0x180D}, {0x180F, 0x1FFF}, {0x200B, 0x200D}, {0x202A, 0x202E}, {0x203F, 0x2040},
    {0x2054, 0x2054}, {0x2060, 0x218F}, {0x2460, 0x24FF}, {0x2776, 0x2793}, {0x2C00, 0x2DFF},
    {0x2E80, 0x2FFF}, {0x3004, 0x3007}, {0x3021, 0x302F}, {0x3031, 0xD7FF}, {0xF900, 0xFD3D},
    {0xFD40, 0xFDCF}, {0xFDF0, 0xFE44}, {0xFE47, 0xFFFD},
};

// These ranges all lie within those above, so such characters continue an identifier;
// IsIdentifierFirst takes them out again for the first position.
constexpr CodePointRange CombiningCharacters[] = {
    {0x0300, 0x036F}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F},
};
// clang-format on

template <std::size_t N> bool InRanges(const CodePointRange (&ranges)[N], char32_t c) {
    // The ranges are sorted and disjoint: find the first that ends at or after c.
    const auto it =
        std::lower_bound(std::begin(ranges), std::end(ranges), c,
                         [](const CodePointRange& r, char32_t v) { return r.Last < v; });
    // The range found may still begin after c: for 0x00AB the search stops at 0x00AD, which does
    // not contain it.
    return it != std::end(ranges) && it->First <= c;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

} // namespace

std::size_t DecodeUTF8(const char* p, const char* end, char32_t& codePoint) {
    if (p >= end) {
        return 0;
    }
    const auto b0 = static_cast<unsigned char>(*p);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, value = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, value = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, value = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop, so that a sequence cut off by the end of the text is never read
    // past it.
    if (static_cast<std::size_t>(end - p) < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (!IsContinuation(b)) {
            return 0;
        }
        // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    // Refuses a value written with more bytes than it needs, such as C0 80 for 0, and one beyond
    // the last code point. codePoint is assigned only after this, so a failed decode leaves it as
    // it was.
    if (value < minimum || value > 0x10FFFF) {
        return 0;
    }
    codePoint = value;
    return length;
}

// The first byte carries the length mark and the highest bits, each later one six bits under 0x80:
// 0xE9 becomes C3 A9.
void AppendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsIdentifierOther(char32_t c) {
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    }
    if (c >= 0x10000) {
        // Planes 1 to 14, all but the last two code points of each plane.
        return c < 0xF0000 && (c & 0xFFFF) < 0xFFFE;
    }
    return InRanges(ExtraIdentifierCharacters, c);
}

bool IsIdentifierFirst(char32_t c) {
    return IsIdentifierOther(c) && !(c >= '0' && c <= '9') && !InRanges(CombiningCharacters, c);
}

} // namespace TONARC::Parser
