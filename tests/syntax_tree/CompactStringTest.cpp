#include "syntax_tree/CompactString.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using TONARC::AST::CompactString;

// Seven bytes are held in place and eight or more on the heap: both read back exactly, also
// bytes that end a string elsewhere.
TEST(CompactStringTest, ReadsBackWhatItWasGiven) {
    const std::vector<std::string> texts = {
        "", "p", "p249999", "p2499999", "chorus 1", std::string("a\0b", 3), std::string(300, 'x')};
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const CompactString name(text);
        EXPECT_EQ(name.View(), text);
        EXPECT_EQ(name.size(), text.size());
        EXPECT_EQ(static_cast<std::string>(name), text);
        EXPECT_TRUE(name == text);
        EXPECT_FALSE(name != text);
    }
    EXPECT_EQ(sizeof(CompactString), 8u);
    EXPECT_TRUE(CompactString().empty());
    EXPECT_NE(CompactString("p1"), CompactString("p10"));
}

TEST(CompactStringTest, CopiesAreIndependentAndMovesLeaveItEmpty) {
    for (const std::string text : {"short", "a name longer than seven"}) {
        SCOPED_TRACE(text);
        CompactString original(text);
        CompactString copy = original;
        copy = CompactString("other name, also long");
        EXPECT_EQ(original, text);
        CompactString assigned;
        assigned = original;
        const CompactString& same = assigned;
        assigned = same; // a copy onto itself keeps it
        EXPECT_EQ(assigned, text);

        CompactString moved = std::move(original);
        EXPECT_EQ(moved, text);
        EXPECT_TRUE(original.empty()); // NOLINT(bugprone-use-after-move)
        moved = std::move(copy);
        EXPECT_EQ(moved, "other name, also long");
    }
}

} // namespace
