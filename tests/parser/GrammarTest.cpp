/*
 * Checks the lowest layer of the parser without building a tree. One test has PEGTL analyse the
 * rules, one takes the UTF-8 decoder and encoder through their limits, and one probes the edges of
 * the identifier tables.
 */
#include "parser/NoteSequenceGrammar.h"
#include "parser/Utf8.h"

#include <tao/pegtl/contrib/analyze.hpp>

#include <gtest/gtest.h>

#include <string>

namespace TONARC::Parser {
namespace {

TEST(GrammarTest, HasNoLoopsWithoutProgress) {
    // The analysis counts the places where rules could repeat or recurse without consuming input,
    // which would hang a parse.
    EXPECT_EQ(tao::pegtl::analyze<Grammar::Module>(), 0u);
}

TEST(GrammarTest, DecodesOnlyWellFormedCharacters) {
    struct DecodeCase {
        std::string Bytes;
        std::size_t Length;
        char32_t CodePoint;
    };
    // The cases sit at the limits of each length. C2 80 gives 0x80, the first code point that
    // needs two bytes; C1 BF would give 0x7F, which fits in one, so it is refused as overlong.
    const DecodeCase cases[] = {
        {"A", 1, 'A'},
        {"\x7F", 1, 0x7F},
        {"\xC2\x80", 2, 0x80},
        {"\xDF\xBF", 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 0x800},
        {"\xED\xBF\xBF", 3, 0xDFFF}, // surrogates are accepted
        {"\xF0\x90\x80\x80", 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\x80", 0, 0},             // stray continuation byte
        {"\xC1\xBF", 0, 0},         // overlong
        {"\xE0\x9F\xBF", 0, 0},     // overlong
        {"\xF0\x8F\xBF\xBF", 0, 0}, // overlong
        {"\xF4\x90\x80\x80", 0, 0}, // above 0x10FFFF
        {"\xF8\x88\x80\x80\x80", 0, 0},
        {"\xFF", 0, 0},
        {"\xE3\x81", 0, 0}, // truncated
        {"\xC3(", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        char32_t codePoint = 0;
        const auto length = DecodeUTF8(c.Bytes.data(), c.Bytes.data() + c.Bytes.size(), codePoint);
        EXPECT_EQ(length, c.Length);
        // Length 0 stands for refused input, which has no code point to compare. Accepted bytes
        // must come back unchanged from AppendUTF8.
        if (length != 0) {
            EXPECT_EQ(codePoint, c.CodePoint);
            std::string encoded;
            AppendUTF8(encoded, codePoint);
            EXPECT_EQ(encoded, c.Bytes.substr(0, length));
        }
    }
}

TEST(GrammarTest, IdentifierTablesHaveExactEdges) {
    // Each pair: the last code point inside a range and the first one outside it.
    const std::pair<char32_t, bool> cases[] = {
        {0xA7, false},   {0xA8, true},     {0xA9, false},   {0xF6, true},     {0xF7, false},
        {0x167F, true},  {0x1680, false},  {0x180E, false}, {0x1FFF, true},   {0x2000, false},
        {0x2054, true},  {0x218F, true},   {0x2190, false}, {0x3030, false},  {0xD7FF, true},
        {0xD800, false}, {0xFD3E, false},  {0xFE45, false}, {0xFFFD, true},   {0xFFFE, false},
        {0x2FFFD, true}, {0x2FFFE, false}, {0xEFFFD, true}, {0xEFFFE, false}, {0x10FFFD, false},
    };
    for (const auto& [codePoint, inside] : cases) {
        EXPECT_EQ(IsIdentifierOther(codePoint), inside) << std::hex << codePoint;
    }
    // Combining marks may continue an identifier but not begin one, and digits behave alike.
    // 0xFE2F and 0xFE30 pin the last refused and the first accepted character.
    EXPECT_TRUE(IsIdentifierOther(0x0301));
    EXPECT_FALSE(IsIdentifierFirst(0x0301));
    EXPECT_FALSE(IsIdentifierFirst(0x1DC0));
    EXPECT_FALSE(IsIdentifierFirst(0x20FF));
    EXPECT_FALSE(IsIdentifierFirst(0xFE2F));
    EXPECT_TRUE(IsIdentifierFirst(0xFE30));
    EXPECT_FALSE(IsIdentifierFirst('7'));
    EXPECT_TRUE(IsIdentifierOther('7'));
}

} // namespace
} // namespace TONARC::Parser
