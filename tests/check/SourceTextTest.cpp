#include "check/SourceText.h"

#include <gtest/gtest.h>

namespace TONARC::Check {
namespace {

TEST(SourceTextTest, ColumnsCountCharactersAndLinesDropTheirEnds) {
    // "é" is two bytes, "😀" four; the second line ends in CR LF.
    const SourceText source("a\xC3\xA9 b\n\xF0\x9F\x98\x80x\r\n\nlast");
    EXPECT_EQ(source.GetLineCount(), 4u);
    EXPECT_EQ(source.GetLine(1), "a\xC3\xA9 b");
    EXPECT_EQ(source.GetLine(2), "\xF0\x9F\x98\x80x");
    EXPECT_EQ(source.GetLine(3), "");
    EXPECT_EQ(source.GetLine(4), "last");
    EXPECT_EQ(source.GetLine(5), "");

    // A column past the line's end stops at its line feed (a carriage return counts), a line
    // past the last at the end of the text.
    const struct {
        Message::SourceLocation Reported;
        std::size_t Offset;
        std::uint64_t Line, Column;
    } Cases[] = {
        {{1, 0}, 0, 1, 1},   {{1, 3}, 3, 1, 3},  {{1, 5}, 5, 1, 5},  {{2, 4}, 10, 2, 2},
        {{2, 99}, 12, 2, 4}, {{4, 4}, 18, 4, 5}, {{9, 0}, 18, 4, 5},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Offset);
        EXPECT_EQ(source.ToOffset(c.Reported), c.Offset);
        const Position position = source.ToPosition(c.Offset);
        EXPECT_EQ(position.Line, c.Line);
        EXPECT_EQ(position.Column, c.Column);
    }
}

} // namespace
} // namespace TONARC::Check
