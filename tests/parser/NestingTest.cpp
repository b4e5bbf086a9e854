/*
 * Pins the parser's nesting limit from both sides: sources exactly 256 levels deep must parse,
 * copy and print unchanged, while deeper ones must fail with a single message placed at the token
 * that opens level 257.
 */
#include "ParseResult.h"

#include <gtest/gtest.h>

namespace TONARC::Parser::Test {
namespace {

std::string Repeat(const std::string& text, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

const std::string Head = "phrase P { "; // the first level begins at column 11

TEST(NestingTest, AcceptsTheDeepestAllowedNesting) {
    const std::string sources[] = {
        Head + Repeat("(", 256) + "C" + Repeat(")", 256) + "; }",
        Head + Repeat("{", 256) + "C;" + Repeat("}", 256) + " }",
        // Each "2 * (" opens two levels: the operand and its parentheses.
        Head + Repeat("2 * (", 128) + "C" + Repeat(")", 128) + "; }",
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.substr(0, 40));
        const auto result = ParseSource(source);
        // ASSERT leaves the test on failure, so Module is not dereferenced after a failed parse.
        ASSERT_TRUE(result.Succeeded) << result.MessageText();
        // Copying and destroying a tree at the limit are safe too.
        const AST::Module copy = *result.Module;
        EXPECT_EQ(ToText(copy), result.Text());
    }
}

TEST(NestingTest, RefusesOneLevelMoreWhereItBegins) {
    struct DeepCase {
        std::string Source;
        std::string Messages;
    };
    // Columns count from zero: 256 parentheses fill 11 to 266, so the 257th is at 267. Each "2 % 3
    // * (" opens three levels, so 85 repeats make 255 and the 86th passes the limit at its
    // parenthesis, 11 + 85 * 9 + 8 = 784.
    const DeepCase cases[] = {
        {Head + Repeat("(", 257) + "C" + Repeat(")", 257) + "; }", "70 1:267 '(' '256'"},
        {Head + Repeat("(", 100000), "70 1:267 '(' '256'"},
        {Head + Repeat("{", 257) + "C;" + Repeat("}", 257) + " }", "70 1:267 '{' '256'"},
        {Head + Repeat("[a] {", 300), "70 1:1295 '{' '256'"},
        {Head + Repeat("2 * (", 128) + "2 * C;", "70 1:655 'C' '256'"},
        {Head + Repeat("2 % 3 * (", 100000), "70 1:784 '(' '256'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source.substr(0, 40));
        const auto result = ParseSource(c.Source);
        EXPECT_FALSE(result.Succeeded);
        // Comparing the whole text also proves that unclosed brackets add no further messages.
        EXPECT_EQ(result.MessageText(), c.Messages);
    }
}

} // namespace
} // namespace TONARC::Parser::Test
