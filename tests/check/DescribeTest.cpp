/*
 * Parses small faulty sources and checks what Describe makes of the first message: its ID, the
 * range it points at and the help it offers. DescribeFirst collects the parser's messages through
 * a callback and describes the first one with facts from the same source, and Where flattens the
 * range for comparison. The last test builds its message by hand, to cover one that has no
 * position.
 */
#include "check/Describe.h"
#include "parser/ModuleParser.h"

#include <gtest/gtest.h>

namespace TONARC::Check {
namespace {

using Message::MessageID;
using Message::MessageItem;

// The first message the parser reports for the source, described.
Diagnostic DescribeFirst(const std::string& source) {
    std::vector<MessageItem> items;
    Parser::ModuleParser parser("s", source, [&items](const MessageItem& item) {
        items.push_back(item);
        return true;
    });
    parser.Parse();
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void; the check in the
    // return below keeps items[0] from being read when the list is empty.
    EXPECT_FALSE(items.empty());
    const SourceFacts facts(source, {"tempo", "insert"});
    return items.empty() ? Diagnostic{} : Describe(items[0], "text", facts);
}

// Lines and columns count from 1 and the end is exclusive: `phrse` at the start of a source fills
// columns 1 to 5 and gives 1:1-1:6.
std::string Where(const Diagnostic& d) {
    if (!d.Where) {
        return "none";
    }
    const Range& r = *d.Where;
    return std::to_string(r.Start.Line) + ":" + std::to_string(r.Start.Column) + "-" +
           std::to_string(r.End.Line) + ":" + std::to_string(r.End.Column);
}

// The mistakes whose place moves from where the grammar stopped, or whose help the end-to-end
// table does not show.
TEST(DescribeTest, RangesAndHelpOfParserMessages) {
    const struct {
        const char* Source;
        MessageID ID;
        const char* Range;
        std::vector<std::string> Help;
    } Cases[] = {
        {"phrase P {\n  C D /* end", MessageID::UnterminatedBlockComment, "2:7-2:9", {}},
        {"composition Main { insert \"ab",
         MessageID::UnterminatedDoubleQuotedString,
         "1:27-1:28",
         {}},
        {"composition Main { insert \"a\\qb\"; }",
         MessageID::InvalidEscapeSequence,
         "1:29-1:31",
         {}},
        {"phrase P { C/08; }", MessageID::NumberWithLeadingZero, "1:14-1:16", {}},
        {"phrse P { C; }",
         MessageID::UnexpectedTokenExpectingPhraseOrComposition,
         "1:1-1:6",
         {"did you mean `phrase`?"}},
        {"phrase P { 3 C; }",
         MessageID::ExpectingStarOrPercentAfterNumber,
         "1:12-1:13",
         {"repeat with `*` or `%`, as in `3 * C`"}},
        {"phrase P { C r; }",
         MessageID::UnexpectedTokenMissingSemicolon,
         "1:14-1:15",
         {"a rest is an upper-case `R`"}},
        {"phrase P { C\n  // a comment\n  D }",
         MessageID::UnexpectedTokenMissingSemicolon,
         "3:4-3:4",
         {"add `;` here"}},
        {"phrase Verse { C; }\nphrase P { C;\n Verse; }",
         MessageID::UnexpectedToken,
         "3:2-3:7",
         {"a phrase cannot play another phrase: name `Verse` in a track block "
          "instead, `0 { Verse; }`"}},
        {"composition Main { track { 0 { P; } } }",
         MessageID::UnexpectedTokenMissingSemicolon,
         "1:20-1:25",
         {"did you mean `tracks`?"}},
        {"composition Main { tempo 120 x; }",
         MessageID::UnexpectedTokenMissingSemicolon,
         "1:30-1:31",
         {"separate the arguments with `,`: `120, x`"}},
        {"composition Main", MessageID::UnexpectedTokenExpectingLeftBrace, "1:17-1:17", {}},
        {"phrase P { Bbb4; }",
         MessageID::UnexpectedTokenMissingSemicolon,
         "1:13-1:15",
         {"a flat is written `f` after the letter: `Bff4`"}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Source);
        const Diagnostic d = DescribeFirst(c.Source);
        EXPECT_EQ(d.ID, c.ID);
        EXPECT_EQ(Where(d), c.Range);
        EXPECT_EQ(d.Help, c.Help);
    }
}

TEST(DescribeTest, MessagesWithoutAPositionKeepNoneAndMayStillHelp) {
    const SourceFacts facts("composition Mian { }\n", {});
    const Diagnostic d =
        Describe({Message::MessageKind::Error, MessageID::NoSuchComposition, "s", {0, 0}, {"Main"}},
                 "cannot find", facts);
    EXPECT_FALSE(d.Where);
    EXPECT_EQ(d.Help, std::vector<std::string>{"did you mean `Mian`?"});
    EXPECT_EQ(d.Text, "cannot find");
    EXPECT_EQ(d.File, "s");
}

} // namespace
} // namespace TONARC::Check
