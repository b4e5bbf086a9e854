// Plain notes are read straight from the text; these cases check that the direct reader gives
// exactly the tree, positions and messages that the grammar rules give on their own.

#include "ParseResult.h"

#include <gtest/gtest.h>

namespace TONARC::Parser::Test {
namespace {

void ExpectSameAsTheRules(const std::string& source) {
    const ParseResult direct = ParseSource(source, "test.txt", true);
    const ParseResult rules = ParseSource(source, "test.txt", false);
    EXPECT_EQ(direct.Succeeded, rules.Succeeded);
    EXPECT_EQ(direct.MessageText(), rules.MessageText());
    EXPECT_EQ(direct.Text(), rules.Text());
    if (direct.Module && rules.Module) {
        EXPECT_EQ(NotePositions(*direct.Module), NotePositions(*rules.Module));
    }
}

TEST(PlainNoteTest, GivesWhatTheRulesGive) {
    const char* const statements[] = {
        // Plain forms, with blanks and line breaks wherever the rules allow them.
        "C D E;",
        "Cs4 Df-1 E+2 Fsf Gff10;",
        "C/4 D/8. E/16.. F/4.3 G/2.0 A/1 B/0;",
        "C / 4 ! D/\n8 ^~ E\t/\r\n16 !!!;",
        "R R/8 R / 2.;",
        "C!^~ D~~ E^^^^;",
        "C4.;",
        "C/4.3.;",
        "C/4..3;",
        "C & E & G;",
        "(C D) & 2 * (E F) 3 % G;",
        "C/4294967295;",
        "C2147483647 D-2147483648;",
        "C0 D+0 E-0;",
        "C/(4 8);",
        "C/(4..8);",
        "C/( 4 8. 2.3 )!;",
        "C/(48);",
        "C /\n(\n4\n) D;",
        "R/(2 4) R;",
        // Groups: one plain note alone, or joined to others.
        "C & D;",
        "C\n  & E;",
        "C & (D E) F;",
        "R & C;",
        "C /* x */ D;",
        "C\n\n  D\n;",
        "((C D) E);",
        "C 2 * D E;",
        "C/4 & D/8 E;",
        "{ C; } D;",
        "C&D",
        "C &D&E F & G;",
        "C/4 & R/8. & Es5/(4 8)! D;",
        "C & (D);",
        "C & 2 * D;",
        "C & ;",
        "C &",
        "C & D/;",
        // Comments between and inside notes.
        "C /* a\nb */ D;",
        "C/*/ D */ E;",
        "C /**/& D;",
        "C // x\n & D;",
        "C/(4 /*x\n*/ 8);",
        "C /* x */ /\n// y\n 4 /**/ ! D;",
        "C & D & /*x*/ E;",
        "C //",
        "C /* never * closed",
        "C/4. /* x */ ;",
        "C /* x */ ( D );",
        // Forms the reader leaves to the rules.
        "C/(4 .8);",
        "C/(4;",
        "C/(4 /*x*/ 8);",
        "C/(4 8 //x\n);",
        "C/(04);",
        "C/(4294967296);",
        "C/();",
        "C/(4 8) /* x */ & D;",
        "C/(",
        "C /* tie */ / 4;",
        "C // to the end\n;",
        "C/ /* */ 4;",
        "C01;",
        "C/04;",
        "C/4.03;",
        "C99999999999;",
        "C/4294967296;",
        "C-2147483649;",
        "C/;",
        "C/x;",
        "C/();",
        "C-x;",
        "C+;",
        "R!;",
        "C 4;",
        "C/4 /8;",
        "C/4 //x\n;",
        "C! /*x*/;",
        "C/4 /* never closed",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        ExpectSameAsTheRules(std::string("phrase P {\n    ") + statement + "\n}\n");
    }
    // Notes right at the end of the text.
    for (const char* end : {"phrase P { C", "phrase P { C/", "phrase P { C/4.", "phrase P { R"}) {
        SCOPED_TRACE(end);
        ExpectSameAsTheRules(end);
    }
    for (const char* fixture :
         {"song-200.txt", "song-200-comments.txt", "song-200-oneline.txt", "waltz.txt"}) {
        SCOPED_TRACE(fixture);
        const std::string song = ReadFixture(fixture);
        ASSERT_FALSE(song.empty());
        ExpectSameAsTheRules(song);
    }
}

// The reader must never take a note that the rules would read further. Every plain form is
// followed by every byte, and that by a few endings, so that any byte a rule may read after a
// note - a new mark, accidental or length form - shows up as a difference.
TEST(PlainNoteTest, TakesNoNoteTheRulesReadFurther) {
    const char* const notes[] = {
        "C",    "Cs",    "Df4",   "E+1",     "F-2",         "G10",     "R",   "C/4",
        "C/4.", "C/8..", "C/4.3", "C/(4 8)", "R/2",         "C!",      "C^~", "C ",
        "C/4 ", "C /4",  "C!! ",  "C & D",   "C/4 /* x */", "C //x\n",
    };
    const char* const endings[] = {";", " D;", "4;", "/ D;", "* x */ D;", ". ;", "! ;", ""};
    int differences = 0;
    for (const char* note : notes) {
        for (int byte = 0; byte < 256; ++byte) {
            for (const char* ending : endings) {
                const std::string source =
                    std::string("phrase P { ") + note + static_cast<char>(byte) + ending + "\n}";
                const ParseResult direct = ParseSource(source, "test.txt", true);
                const ParseResult rules = ParseSource(source, "test.txt", false);
                if (direct.MessageText() != rules.MessageText() || direct.Text() != rules.Text() ||
                    (direct.Module && rules.Module &&
                     NotePositions(*direct.Module) != NotePositions(*rules.Module))) {
                    // A few differences are enough to show what went wrong.
                    if (++differences <= 5) {
                        ADD_FAILURE() << "the two readings differ for: " << source << "\n"
                                      << direct.MessageText() << "\n"
                                      << rules.MessageText();
                    }
                }
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

} // namespace
} // namespace TONARC::Parser::Test
