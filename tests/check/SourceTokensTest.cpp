/*
 * Checks how source text is split into tokens, which block each token is assigned to, and how
 * tokens are looked up by their offset in the text.
 */
#include "check/SourceTokens.h"

#include <gtest/gtest.h>

namespace TONARC::Check {
namespace {

TEST(SourceTokensTest, TokensKnowTheirBlockAndSkipCommentsAndStrings) {
    const std::string text = "phrase P { C /* { */ D; }\n"
                             "composition Main { insert \"//x\"; tracks { 0 { P; } } }\n"
                             "// phrase Q {\n";
    const SourceTokens tokens(text);
    std::string seen;
    for (const auto& token : tokens.GetTokens()) {
        seen += std::string(token.Text) + ":" + std::to_string(static_cast<int>(token.Block)) + " ";
    }
    // 0 top level, 1 phrase, 2 composition, 3 track list, 4 track; a brace belongs to the
    // block around it when it opens, and to its own block when it closes.
    EXPECT_EQ(seen, "phrase:0 P:0 {:0 C:1 D:1 ;:1 }:1 composition:0 Main:0 {:0 insert:2 "
                    "\"//x\":2 ;:2 tracks:2 {:2 0:3 {:3 P:4 ;:4 }:4 }:3 }:2 ");
    EXPECT_EQ(tokens.GetPhraseNames(), std::vector<std::string>{"P"});
    EXPECT_EQ(tokens.GetCompositionNames(), std::vector<std::string>{"Main"});

    // The blanks and the comment between `C` and `D` show in AfterSeparator but form no token, so
    // LastBefore steps over them to `C`, where the statement also starts.
    const SourceToken* d = tokens.FirstFrom(text.find("D;"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->AfterSeparator);
    EXPECT_EQ(tokens.LastBefore(d->Begin)->Text, "C");
    EXPECT_EQ(tokens.StatementStart(*d).Text, "C");
    // The offset lies one byte inside the word, so At has to find the token that covers it, not
    // just one that begins there.
    EXPECT_EQ(tokens.At(text.find("omposition"))->Text, "composition");
}

TEST(SourceTokensTest, TypographicQuotesAreNoPartOfNamesButOtherLettersAre) {
    const SourceTokens tokens("\xE2\x80\x9CPart\xE2\x80\x9D caf\xC3\xA9");
    // Each quote is three bytes long yet forms one token, giving quote, Part, quote and the last
    // word.
    ASSERT_EQ(tokens.GetTokens().size(), 4u);
    EXPECT_EQ(tokens.GetTokens()[0].Kind, TokenKind::Symbol);
    EXPECT_EQ(tokens.GetTokens()[1].Text, "Part");
    EXPECT_EQ(tokens.GetTokens()[3].Text, "caf\xC3\xA9");
}

} // namespace
} // namespace TONARC::Check
