/*
 * Compares the text RenderText produces for hand-built diagnostics: the headline, the source
 * excerpt with its underline, then the help lines and related notes. A null source or a diagnostic
 * without a position shortens the output.
 */
#include "check/TextRendering.h"

#include <gtest/gtest.h>

namespace TONARC::Check {
namespace {

using Message::MessageID;
using Message::MessageKind;

TEST(TextRenderingTest, RangeOverALineEndIsUnderlinedToTheEndOfItsFirstLine) {
    const SourceText source("phrase P {\n  C D\n");
    Diagnostic d;
    d.ID = MessageID::UnexpectedToken;
    d.File = "s";
    d.Text = "t";
    d.Where = Range{{2, 3}, {3, 1}};
    EXPECT_EQ(RenderText(d, &source, false), "s:2:3: error: t [22]\n"
                                             "    2 |   C D\n"
                                             "      |   ^~~\n");
    // Without the source, and without a position, only the headline is left.
    EXPECT_EQ(RenderText(d, nullptr, false), "s:2:3: error: t [22]\n");
    d.Where.reset();
    EXPECT_EQ(RenderText(d, &source, false), "s: error: t [22]\n");
}

TEST(TextRenderingTest, WarningsNameTheirSwitchAndNotesFollow) {
    const SourceText source("x\n");
    Diagnostic d;
    d.Kind = MessageKind::Warning;
    d.ID = MessageID::PhraseNeverPlayed;
    d.File = "s";
    d.Text = "w";
    d.WarningName = "unused-phrase";
    d.Where = Range{{1, 1}, {1, 2}};
    d.Help = {"one", "two"};
    d.Related.push_back({MessageKind::Note,
                         MessageID::CompilationStartedFromComposition,
                         "s",
                         std::nullopt,
                         "n",
                         {0, 0}});
    EXPECT_EQ(RenderText(d, &source, false), "s:1:1: warning: w [102] [-Wunused-phrase]\n"
                                             "    1 | x\n"
                                             "      | ^\n"
                                             "help: one\n"
                                             "help: two\n"
                                             "s: note: n [60]\n");
    // The same diagnostic, raised from warning to error, names its switch in the -Werror= form.
    // The null source drops only the excerpt; the help and the note stay.
    d.Kind = MessageKind::Error;
    EXPECT_EQ(RenderText(d, nullptr, false),
              "s:1:1: error: w [102] [-Werror=unused-phrase]\nhelp: one\nhelp: two\n"
              "s: note: n [60]\n");
    // With position 0, rfind can match only at the very start, so this checks the coloured
    // beginning of the headline and ignores the rest.
    d.Kind = MessageKind::FatalError;
    EXPECT_EQ(RenderText(d, nullptr, true)
                  .rfind("\x1b[1ms:1:1:\x1b[0m \x1b[1;31mfatal error:\x1b[0m w [102]", 0),
              0u);
}

} // namespace
} // namespace TONARC::Check
