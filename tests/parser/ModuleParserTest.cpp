/*
 * Tests the module parser from source text to result: tree shapes, node positions, error messages,
 * conversions, limits and the handing over of parts to sinks. Many tests are tables of sources
 * with the expected outcome as text, run through ParseSource; those that need a switch build a
 * ModuleParser, set its options and only then call Parse. The parse that keeps the whole module
 * serves as the reference for the streaming and compact modes, whose trees must render to the same
 * text.
 */
#include "ParseResult.h"
#include "syntax_tree/ICompositionSink.h"
#include "syntax_tree/Overloaded.h"

#include <gtest/gtest.h>

#include <variant>

namespace TONARC::Parser::Test {
namespace {

// The expected tree is written in the notation of ToText, so blanks, comments and the style of
// quotes in the source leave no trace in it.
struct ShapeCase {
    const char* Source;
    const char* Tree;
};

TEST(ModuleParserTest, BuildsTreeShapes) {
    // In "C & E G" the ampersand binds tighter than the blank, which gives the groups C&E and G.
    // (C) keeps its parentheses, since they make a sequence of their own. Csf cancels to C, a bare
    // word as argument becomes a string, and [a(1), b(2)] becomes two attributes. The words
    // phrase, composition and tracks may also serve as names.
    const ShapeCase cases[] = {
        {"", ""},
        {"  // only comments\n /* and */ \t\r\n// a last line without line end", ""},
        {"phrase A { }", "phrase A{}"},
        {"phrase A { { } [a] { C; } [a] C; }", "phrase A{{} [a]{C;} [a]C;}"},
        {"phrase A { C D E; }", "phrase A{C D E;}"},
        {"phrase A { C & E & G; }", "phrase A{C&E&G;}"},
        {"phrase A { (C D) & (E F); }", "phrase A{(C D)&(E F);}"},
        {"phrase A { C & E G; (C & E) G; }", "phrase A{C&E G; (C&E) G;}"},
        {"phrase A { (C); ((C)); ( C ); }", "phrase A{(C); ((C)); (C);}"},
        {"phrase A { 3 * C; 3 * (C D); 2 % (C D); 2 % 3 * C; 2%C; }",
         "phrase A{3*C; 3*(C D); 2%(C D); 2%3*C; 2%C;}"},
        {"phrase A { C4 C-1 C+2 Cs Cf Css4 Csf Cff; }", "phrase A{C4 C-1 C2 Cs Cf Css4 C Cff;}"},
        {"phrase A { C / 4 ! D/4.3 E/4.. F/(4 8 4.) G/0 A/1.3 B/4.0 C/( 2 ); }",
         "phrase A{C/4! D/4.3 E/4.. F/(4 8 4.) G/0 A/1.3 B/4.0 C/(2);}"},
        {"phrase A { C !^~ D^!^~; R/4 R; }", "phrase A{C!^~ D!^^~; R/4 R;}"},
        {"composition Main { tempo 120; tempo; cmd -5, x, 'y', \"z\"; tracks { 0 { } } }",
         "composition Main{tempo 120; tempo; cmd -5,\"x\",\"y\",\"z\"; tracks{0{}}}"},
        {"composition M { [t] tracks { [b] 1 { [c] P; Q; } 2{} 3 {} } tracks{0{A;}} }",
         "composition M{[t]tracks{[b]1{[c]P; Q;} 2{} 3{}} tracks{0{A;}}}"},
        {"[a(n = 1, 2)] composition C { }", "[a(n=1,2)]composition C{}"},
        {"[a(x)] [b()] [c ( m=x , 'q' ) ] phrase P { }",
         "[a(\"x\")][b][c(m=\"x\",\"q\")]phrase P{}"},
        {"[a(1), b(2)] phrase P {}", "[a(1)][b(2)]phrase P{}"},
        {"phrase phrase { } composition composition { phrase; tracks { 0 { tracks; } } }",
         "phrase phrase{} composition composition{phrase; tracks{0{tracks;}}}"},
        {"phrase/*c*/P{}composition//c\nM{}", "phrase P{} composition M{}"},
        {"phrase\tB { } phrase B { }", "phrase B{} phrase B{}"},
        {"phrase P\n{\r\n\tC;\r\n}", "phrase P{C;}"},
        {"composition M { t 0, +7; }", "composition M{t 0,7;}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const auto result = ParseSource(c.Source);
        EXPECT_EQ(result.Text(), c.Tree);
        // Ties the two together for each source: a module is there exactly when the parse
        // succeeded.
        EXPECT_EQ(result.Succeeded, result.Module.has_value());
    }
}

TEST(ModuleParserTest, EmptySourceGivesNamedEmptyModule) {
    const auto result = ParseSource("", "song.txt");
    // An assertion that ends the test, because the lines below dereference the module.
    ASSERT_TRUE(result.Succeeded);
    EXPECT_EQ(result.Module->Name, "song.txt");
    EXPECT_TRUE(result.Module->Phrases.empty());
    EXPECT_TRUE(result.Module->Compositions.empty());
    EXPECT_TRUE(result.Messages.empty());
}

// A message is written as its number, line:column and the token in quotes; several are joined by
// "; ". Lines count from 1 and columns from 0.
struct ErrorCase {
    const char* Source;
    const char* Messages;
};

// Each source fails to parse, keeps no module and reports exactly the messages given.
template <std::size_t N> void ExpectFailures(const ErrorCase (&cases)[N]) {
    // The table comes in by reference with its length deduced, so cases can be added without
    // keeping a count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const auto result = ParseSource(c.Source);
        EXPECT_FALSE(result.Succeeded);
        // Checked apart from success, because after a number out of range the parse runs on to its
        // end and still must not leave a module.
        EXPECT_FALSE(result.Module.has_value());
        EXPECT_EQ(result.MessageText(), c.Messages);
    }
}

// Every raise of the grammar, with its position and token.
TEST(ModuleParserTest, ReportsTheFirstSyntaxError) {
    const ErrorCase cases[] = {
        // Definitions.
        {"phrase{", "41 1:0 'phrase'"},
        {"compositionX { }", "41 1:0 'compositionX'"},
        {"[a] foo", "41 1:4 'foo'"},
        {"[a] [b]", "32 1:0 '['"},
        {"\n\n[a]", "32 1:0 '['"},
        {"phrase P {} [a]  ", "32 1:12 '['"},
        {"phrase A", "43 1:8 '<EOF>'"},
        {"phrase 1A {", "55 1:7 '1'"},
        {"phrase 0123 {", "55 1:7 '0123'"},
        {"composition Main", "21 1:16 '<EOF>'"},
        {"composition 1 {}", "29 1:12 '1'"},
        {"composition M { tempo 1; ", "22 1:25 '<EOF>'"},
        // Attribute lists.
        {"[a(1,)] phrase P {}", "16 1:5 ')'"},
        {"[ a] phrase P {}", "18 1:1 'a'"},
        {"[ /*", "18 1:1 '<EOF>'"},
        {"[a,] phrase P {}", "19 1:3 ']'"},
        {"[a(1) x] phrase P {}", "20 1:6 'x'"},
        {"[a(1]", "23 1:4 ']'"},
        // Compositions.
        {"composition M { tempo 120 }", "24 1:26 '}'"},
        {"composition M { tempo 12x; }", "24 1:24 'x'"},
        {"composition M { tempo 0x; }", "24 1:23 'x'"},
        {"composition M { tempo 1, ; }", "25 1:25 ';'"},
        {"composition M { tracks { } }", "27 1:25 '}'"},
        {"composition M { tracks { [a] } }", "27 1:25 '['"},
        {"composition M { tracks { 0 { A } } }", "24 1:31 '}'"},
        {"composition M { tracks { 0 { 1; } } }", "22 1:29 '1'"},
        {"composition M { tracks { 0 A } }", "21 1:26 'A'"},
        {"composition M { tracks { 00 { A; } } }", "35 1:26 '0'"},
        {"composition M { tracks; }", "21 1:22 ';'"},
        {"composition M { tracksoff 1; }", "21 1:22 'off'"},
        {"composition M { [a] tempo 120; }", "22 1:16 '['"},
        {"composition M { tracks { 0 { } x } }", "22 1:31 'x'"},
        // Phrases.
        {"phrase P { C }", "24 1:13 '}'"},
        {"phrase P { c; }", "22 1:11 'c'"},
        {"phrase P { ; }", "22 1:11 ';'"},
        {"phrase P { C;\n  x }", "22 1:13 'x'"},
        {"phrase P { C; /* a\n */ // b\n x }", "22 1:13 'x'"},
        {"phrase P {\n  /* a\n  b */ x; }", "22 3:7 'x'"},
        {"phrase P { C /* a\nb */ 4; }", "51 2:6 ';'"},
        {"phrase P { C // a\n  x; }", "24 2:2 'x'"},
        {"phrase P { C &; }", "54 1:14 ';'"},
        {"phrase P { (); }", "47 1:12 ')'"},
        {"phrase P { (C D; }", "23 1:15 ';'"},
        {"phrase P { C/; }", "49 1:13 ';'"},
        {"phrase P { C/(); }", "50 1:14 ')'"},
        {"phrase P { C/(4 x); }", "23 1:16 'x'"},
        {"phrase P { 3 C; }", "51 1:12 'C'"},
        {"phrase P { C 4; }", "51 1:14 ';'"},
        {"phrase P { 3 * 2 % C; }", "52 1:15 '2'"},
        {"phrase P { 3 * ; }", "52 1:15 ';'"},
        {"phrase P { 2 % 3 C; }", "53 1:15 '3'"},
        {"phrase P { 01 * C; }", "35 1:12 '1'"},
        {"phrase P { C/4.03; }", "35 1:16 '3'"},
        {"phrase P { R!; }", "24 1:12 '!'"},
        {"phrase P { C/4 .; }", "24 1:15 '.'"},
        {"phrase P { C/4.3.; }", "24 1:16 '.'"},
        {"phrase P { [a] }", "22 1:11 '['"},
        {"phrase P { { C; }", "22 1:17 '<EOF>'"},
        // Comments and strings.
        {"/*/", "33 1:2 '/'"},
        {"phrase P { /* C; }", "33 1:13 'C'"},
        {"composition M { t \"abc; }", "39 1:19 'abc'"},
        {"composition M { t 'a\tb'; }", "40 1:19 'a'"},
        {"composition M { t \"a\nb\"; }", "39 1:19 'a'"},
        {"composition M { t \"\xFF\"; }", "39 1:19 '<EOF>'"},
        {"composition M { t \"\\q\"; }", "34 1:20 'q'"},
        {"composition M { t \"\\xG1\"; }", "36 1:21 'G1'"},
        {"composition M { t \"\\x4\"; }", "36 1:21 '4'"},
        {"composition M { t \"\\u12\"; }", "37 1:21 '12'"},
        {"composition M { t \"\\U0001F60\"; }", "38 1:21 '0001'"},
        {"composition M { t \"\\U00110000\"; }", "34 1:20 'U00110000'"},
        // Positions count bytes, from column 0, on lines from 1.
        {"phrase \xC3\xA9 { c; }", "22 1:12 'c'"},
        {"composition M {\ntempo 1;\nabc 1 2; }", "24 3:6 '2'"},
        {"composition M {\r\n\ttempo 1 2; }", "24 2:9 '2'"},
        // Tokens.
        {"phrase P { 3 \xC3\xA9"
         "9; }",
         "51 1:12 '\xC3\xA9"
         "9'"},
        {"phrase P { 3 !x; }", "51 1:12 '!'"},
        {"phrase P { 3 0 ; }", "51 1:12 '0'"},
        {"phrase P { 3 // comment\n /* more */ ", "51 1:12 '<EOF>'"},
        {"phrase P { 3 \xFF", "51 1:12 '<EOF>'"},
        {"phrase P { 3 /* never closed", "33 1:15 'never'"},
        {"phrase P { 3 \xF0\x9F\x98\x80; }", "51 1:12 '\xF0\x9F\x98\x80'"},
        // Only the first error is reported.
        {"phrase P { c; } phrase Q { d; }", "22 1:11 'c'"},
    };
    ExpectFailures(cases);
}

TEST(ModuleParserTest, SyntaxErrorsAreErrorsUnderTheSourceName) {
    const auto result = ParseSource("phrase P { c; }", "dir/song.txt");
    // The count is asserted before the first message is read, since indexing an empty vector is
    // undefined.
    ASSERT_EQ(result.Messages.size(), 1u);
    EXPECT_EQ(result.Messages[0].Kind, Message::MessageKind::Error);
    // The name given to the parser comes back whole, directory included.
    EXPECT_EQ(result.Messages[0].Name, "dir/song.txt");
}

// Conversions report every match, also in alternatives that are abandoned later, and the parse
// then goes on to its end and fails.
TEST(ModuleParserTest, ReportsNumbersOutOfRangeAtEveryMatch) {
    // The same number may be reported twice because the text is matched again by another
    // alternative: an attribute before a phrase counts twice, one before a composition once. In
    // "4294967296 C" the two reports are followed by the syntax error for the missing sign. The
    // limits are those of 32 bits, signed for arguments, unsigned for counts, durations and track
    // numbers.
    const ErrorCase cases[] = {
        {"[a(99999999999)] phrase P { }", "14 1:3 '99999999999'; 14 1:3 '99999999999'"},
        {"[a(99999999999)] composition C { }", "14 1:3 '99999999999'"},
        {"phrase P { [a(-99999999999)] C; }", "14 1:14 '-99999999999'; 14 1:14 '-99999999999'"},
        {"phrase P { 4294967296 * C; }", "14 1:11 '4294967296'; 14 1:11 '4294967296'"},
        {"phrase P { 4294967296 C; }", "14 1:11 '4294967296'; 14 1:11 '4294967296'; 51 1:21 'C'"},
        {"phrase P { C99999999999; }", "14 1:12 '99999999999'"},
        {"phrase P { C/4294967296.4294967296; }", "14 1:13 '4294967296'; 14 1:24 '4294967296'"},
        {"composition M { t -2147483648, 2147483647, 2147483648, -2147483649; }",
         "14 1:43 '2147483648'; 14 1:55 '-2147483649'"},
        {"composition M { tracks { 4294967295 {} 4294967296 {} } }", "14 1:39 '4294967296'"},
        {"phrase P { C99999999999; x }", "14 1:12 '99999999999'; 22 1:24 'x'"},
    };
    ExpectFailures(cases);
}

TEST(ModuleParserTest, ConvertsNumbersAtTheirLimits) {
    // The counterpart of the test above: each number is the last one that still fits, such as
    // 2147483647 for an argument and 4294967295 for a duration, its modifier, a count and a track.
    const auto result = ParseSource("composition M { t -2147483648, 2147483647, 0; "
                                    "tracks { 4294967295 {} } }\n"
                                    "phrase P { C/4294967295.4294967295 4294967295 * D; }");
    ASSERT_TRUE(result.Succeeded) << result.MessageText();
    // The phrase comes first here although the source has it last, because ToText shows phrases
    // before compositions.
    EXPECT_EQ(result.Text(), "phrase P{C/4294967295.4294967295 4294967295*D;} "
                             "composition M{t -2147483648,2147483647,0; tracks{4294967295{}}}");
}

TEST(ModuleParserTest, StringLiteralsReplaceEscapes) {
    // The value is a std::string and not a C string, because one case contains a zero byte, which
    // is kept by giving the length 2.
    struct StringCase {
        const char* Source;
        std::string Value;
    };
    const StringCase cases[] = {
        {"\"\\x41\"", "A"},
        {"\"\\xFF\\x00\"", std::string("\xFF\0", 2)},
        {"\"\\u00e9\\u0041\\u07FF\\uD800\"", "\xC3\xA9"
                                             "A\xDF\xBF\xED\xA0\x80"},
        {"\"\\U0001F600\\U00000041\\U0010FFFF\"", "\xF0\x9F\x98\x80"
                                                  "A\xF4\x8F\xBF\xBF"},
        {"\"\\'\\\"\\?\\\\\\a\\b\\f\\n\\r\\t\\v\"", "'\"?\\\a\b\f\n\r\t\v"},
        {"'a\"b'", "a\"b"},
        {"\"a'b\"", "a'b"},
        {"\"\xC3\xA9\x7F\xED\xA0\x80\"", "\xC3\xA9\x7F\xED\xA0\x80"},
        {"''", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        // The literal becomes the only argument of the only command, which is why index 0 is right
        // at each step below.
        const auto result = ParseSource(std::string("composition M { t ") + c.Source + "; }");
        ASSERT_TRUE(result.Succeeded) << result.MessageText();
        // std::get throws if the statement is not a command, so a wrong tree fails the test
        // instead of being misread.
        const auto& command = std::get<AST::Command>(result.Module->Compositions[0].Statements[0]);
        EXPECT_EQ(std::get<std::string>(command.Arguments[0].Value), c.Value);
    }
}

TEST(ModuleParserTest, IdentifiersFollowTheCharacterTables) {
    struct IdentifierCase {
        const char* Name;
        bool Accepted;
    };
    // As above, names are split where a digit or a letter from a to f would be taken into the
    // escape before it.
    const IdentifierCase cases[] = {
        {"_", true},
        {"\xC3\xA9"
         "1",
         true},              // é1
        {"e\xCC\x81", true}, // e + combining acute
        {"\xCC\x81"
         "e",
         false},                     // combining acute first
        {"\xC3\x97", false},         // multiplication sign
        {"\xC3\x98", true},          // Ø
        {"\xF0\x90\x80\x80", true},  // U+10000
        {"\xF0\x9F\xBF\xBE", false}, // U+1FFFE
        {"\xF3\xAF\xBF\xBD", true},  // U+EFFFD
        {"\xF3\xB0\x80\x80", false}, // U+F0000
        {"\xE3\x81\x82", true},      // U+3042
        {"\xE2\x80\x8B", true},      // zero width space, U+200B
        {"\xED\xA0\x80", false},     // a surrogate is a character but no identifier
        {"1a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The whole name has to match: a refused character at its start or further on leaves text
        // that fits no rule, and the parse fails.
        const auto result = ParseSource(std::string("phrase ") + c.Name + " { }");
        EXPECT_EQ(result.Succeeded, c.Accepted) << result.MessageText();
        // The module is asked for as well, because a failed EXPECT does not end the case and an
        // empty optional must not be dereferenced.
        if (c.Accepted && result.Module) {
            EXPECT_EQ(result.Module->Phrases[0].Name, c.Name);
        }
    }
}

TEST(ModuleParserTest, NodesCarryTheirPositions) {
    // Each node's place can be counted off in these lines, with columns from 0. The second line
    // has C at 2, the octave's sign at 3, the 4 at 6, the 3 at 8, the marks from 10, the repeat's
    // count at 15 and R at 19.
    const auto result = ParseSource("[x] phrase P {\n"
                                    "  C-1/4.3 !^ & 2 * R/(8 4..);\n"
                                    "  [a(n = -1, 'y')] { E; }\n"
                                    "}\n"
                                    "composition M { tempo 120; [t] tracks { 0 { [i] P; } } }");
    ASSERT_TRUE(result.Succeeded) << result.MessageText();
    using Loc = Message::SourceLocation;
    const auto& phrase = result.Module->Phrases[0];
    EXPECT_EQ(phrase.Block.Location, (Loc{1, 0}));
    EXPECT_EQ(phrase.Block.Attributes[0].Location, (Loc{1, 0}));
    EXPECT_EQ(phrase.Block.Block.Location, (Loc{1, 13}));

    const auto& statement = std::get<AST::NoteSequenceStatement>(phrase.Block.Block.Sequences[0]);
    // Statement, sequence, group, operand and note all begin with the same character, so they
    // share 2:2; they are still separate nodes with a location each.
    EXPECT_EQ(statement.Location, (Loc{2, 2}));
    const auto& sequence = *statement.NoteSequence;
    EXPECT_EQ(sequence.Location, (Loc{2, 2}));
    const auto& group = std::get<AST::ParallelNoteSequences>(sequence.Notes[0]);
    EXPECT_EQ(group.Location, (Loc{2, 2}));
    ASSERT_EQ(group.Sequences.size(), 2u);
    EXPECT_EQ(group.Sequences[0].Location, (Loc{2, 2}));
    const auto& note = std::get<AST::NoteAndDuration>(group.Sequences[0].Notes[0]);
    EXPECT_EQ(note.Location, (Loc{2, 2}));
    const auto& number = std::get<AST::NoteNumber>(note.Note);
    EXPECT_EQ(number.Location, (Loc{2, 2}));
    EXPECT_EQ(number.Name.Location, (Loc{2, 2}));
    // The sign belongs to the octave, so the octave is located at the minus and not at the digit.
    EXPECT_EQ(number.Octave->Location, (Loc{2, 3}));
    EXPECT_EQ(number.Octave->Value, -1);
    const auto& duration = std::get<AST::SimpleDuration>(*note.Duration);
    EXPECT_EQ(duration.Location, (Loc{2, 6}));
    EXPECT_EQ(duration.Base.Location, (Loc{2, 6}));
    // A numbered modifier is located at its number, behind the dot at column 7. A modifier made of
    // dots is located at the first dot, as the check on column 25 below shows.
    EXPECT_EQ(std::get<AST::SimpleDurationModifier>(*duration.Modifier).Location, (Loc{2, 8}));
    // The marks are located at the first of them, past the blank that separates them from the
    // duration.
    EXPECT_EQ(note.Attribute->Location, (Loc{2, 10}));

    // An operand that is a repeat begins at its count, while the sequence inside the repeat begins
    // behind the star, at column 19.
    EXPECT_EQ(group.Sequences[1].Location, (Loc{2, 15}));
    const auto& repeat = std::get<AST::NoteRepeatExpression>(group.Sequences[1].Notes[0]);
    EXPECT_EQ(repeat.Location, (Loc{2, 15}));
    EXPECT_EQ(repeat.Sequences[0].Location, (Loc{2, 19}));
    const auto& rest = std::get<AST::NoteAndDuration>(repeat.Sequences[0].Notes[0]);
    EXPECT_EQ(std::get<AST::Rest>(rest.Note).Location, (Loc{2, 19}));
    const auto& set = std::get<AST::SimpleDurationSet>(*rest.Duration);
    // The set begins at its parenthesis, column 21, and its first length one column later.
    EXPECT_EQ(set.Location, (Loc{2, 21}));
    EXPECT_EQ(set.Durations[0].Location, (Loc{2, 22}));
    EXPECT_EQ(set.Durations[1].Location, (Loc{2, 24}));
    const auto& dots = std::get<AST::SimpleDurationModifierDots>(*set.Durations[1].Modifier);
    EXPECT_EQ(dots.Location, (Loc{2, 25}));
    EXPECT_EQ(dots.Count, 2u);

    // A nested block starts right after the ";" before it.
    const auto& nested = *std::get<1>(phrase.Block.Block.Sequences[1]);
    EXPECT_EQ(nested.Location, (Loc{2, 29}));
    EXPECT_EQ(nested.Attributes[0].Location, (Loc{3, 2}));
    // A named argument begins at its name and its value behind the equals sign, so the two differ:
    // columns 5 and 9. An unnamed argument has no name to start from and begins at its value,
    // column 13.
    EXPECT_EQ(nested.Attributes[0].Arguments[0].Location, (Loc{3, 5}));
    EXPECT_EQ(nested.Attributes[0].Arguments[0].Value.Location, (Loc{3, 9}));
    EXPECT_EQ(nested.Attributes[0].Arguments[1].Location, (Loc{3, 13}));
    // The inner location is that of the opening brace, past the attributes, unlike the outer one
    // checked above.
    EXPECT_EQ(nested.Block.Location, (Loc{3, 19}));

    const auto& composition = result.Module->Compositions[0];
    EXPECT_EQ(composition.Location, (Loc{5, 0}));
    const auto& command = std::get<AST::Command>(composition.Statements[0]);
    EXPECT_EQ(command.Location, (Loc{5, 16}));
    EXPECT_EQ(command.Arguments[0].Location, (Loc{5, 22}));
    const auto& tracks = std::get<AST::TrackListBlock>(composition.Statements[1]);
    // The track list begins at its attribute, column 27, and not at the word tracks at 31. The
    // same holds for the item below, which shares column 44 with its attribute.
    EXPECT_EQ(tracks.Location, (Loc{5, 27}));
    EXPECT_EQ(tracks.Tracks[0].Location, (Loc{5, 40}));
    EXPECT_EQ(tracks.Tracks[0].Items[0].Location, (Loc{5, 44}));
    EXPECT_EQ(tracks.Tracks[0].Items[0].Attributes[0].Location, (Loc{5, 44}));
}

TEST(ModuleParserTest, EveryEntryOfABracketedListIsItsOwnAttribute) {
    // Three entries in one pair of brackets, with blanks around the second comma; b has two
    // arguments, whose comma must not split the list.
    const auto result = ParseSource("phrase P {\n  [a(1), b(2, 3) ,c] C; }");
    ASSERT_TRUE(result.Succeeded) << result.MessageText();
    const auto& statement =
        std::get<AST::NoteSequenceStatement>(result.Module->Phrases[0].Block.Block.Sequences[0]);
    EXPECT_EQ(result.Text(), "phrase P{[a(1)][b(2,3)][c]C;}");
    for (const auto& a : statement.Attributes) {
        // All three carry the place of the opening bracket, not that of their own name.
        EXPECT_EQ(a.Location, (Message::SourceLocation{2, 2})) << a.Name;
    }
}

TEST(ModuleParserTest, NoteMarksAndAccidentalsAreCounted) {
    // The marks come mixed to show that each kind is counted by itself: one accent, two staccatos,
    // one tenuto. For D one sharp and three flats add up to 1 - 3 = -2.
    const auto result = ParseSource("phrase P { C~^!^ Dsfff; }");
    ASSERT_TRUE(result.Succeeded);
    const auto& statement =
        std::get<AST::NoteSequenceStatement>(result.Module->Phrases[0].Block.Block.Sequences[0]);
    // A bare note lies three levels deep: the item is a group, the group has one sequence, and
    // that sequence holds the note.
    const auto note = [&](std::size_t i) {
        return std::get<AST::NoteAndDuration>(
            std::get<AST::ParallelNoteSequences>(statement.NoteSequence->Notes[i])
                .Sequences[0]
                .Notes[0]);
    };
    EXPECT_EQ(note(0).Attribute->Accent, 1);
    EXPECT_EQ(note(0).Attribute->Staccato, 2);
    EXPECT_EQ(note(0).Attribute->Tenuto, 1);
    EXPECT_EQ(std::get<AST::NoteNumber>(note(1).Note).Name.Minor, -2);
    // Without marks and without a slash the optional parts stay empty instead of holding zeros.
    EXPECT_FALSE(note(1).Attribute.has_value());
    EXPECT_FALSE(note(1).Duration.has_value());
}

TEST(ModuleParserTest, ParsingAgainKeepsEarlierMessagesAndResult) {
    ModuleParser good("a.txt", "phrase P { C; }", {});
    ASSERT_TRUE(good.Parse());
    // A second parse of the same source succeeds again, and the check below shows that it adds no
    // second copy of the phrase.
    ASSERT_TRUE(good.Parse());
    EXPECT_EQ(good.GetModule()->Phrases.size(), 1u);

    ModuleParser bad("b.txt", "phrase P { c; }", {});
    EXPECT_FALSE(bad.Parse());
    EXPECT_FALSE(bad.Parse());
    // One message from each run: a new parse appends to the list and does not clear it.
    EXPECT_EQ(bad.GetMessages().size(), 2u);
    EXPECT_FALSE(bad.GetModule().has_value());
}

TEST(ModuleParserTest, PhraseSinkTakesEachPhraseUntilAnErrorIsReported) {
    std::vector<std::string> taken;
    // Notes the name and the number of elements in the block, which is enough to tell what was
    // handed over and in which order.
    const auto sink = [&taken](AST::Phrase&& phrase) {
        taken.push_back(phrase.Name + ":" + std::to_string(phrase.Block.Block.Sequences.size()));
    };

    ModuleParser good("a.txt", "phrase P { C; D; }\ncomposition M { }\nphrase Q { }", {});
    good.SetPhraseSink(sink);
    ASSERT_TRUE(good.Parse());
    EXPECT_EQ(taken, (std::vector<std::string>{"P:2", "Q:0"}));
    // What the sink takes is not kept in the module as well, while the composition, which has no
    // sink here, still is.
    EXPECT_TRUE(good.GetModule()->Phrases.empty());
    EXPECT_EQ(good.GetModule()->Compositions.size(), 1u);

    // The sink holds a reference to this vector, so it is emptied before it serves the second
    // parser.
    taken.clear();
    // The number in Q is out of range, which is reported while the parse goes on. Q itself and the
    // faultless R after it are then held back, and P, finished before the error, has already been
    // handed over.
    ModuleParser bad("b.txt", "phrase P { C; }\nphrase Q { C99999999999; }\nphrase R { D; }", {});
    bad.SetPhraseSink(sink);
    EXPECT_FALSE(bad.Parse());
    EXPECT_EQ(taken, std::vector<std::string>{"P:1"});
}

// A definition ends just past its own closing brace, not at the blanks and comments after
// it, nor at a nested block's brace; with the phrase sink too.
TEST(ModuleParserTest, PhrasesAndCompositionsKnowWhereTheyEnd) {
    // The first line ends its phrase with the brace at column 22, so End is 23, one past it; the
    // nested block's brace at column 20 and the comment behind must not count. The composition
    // closes at 4:0 and ends at 4:1.
    const std::string text = "[a] phrase P { { C; } }  // done\n"
                             "composition Main {\n  tracks { 0 { P; } }\n}\n\n";
    ModuleParser parser("a.txt", text, {});
    ASSERT_TRUE(parser.Parse());
    const AST::Module& module = *parser.GetModule();
    EXPECT_EQ(module.Phrases.at(0).Block.Location, (Message::SourceLocation{1, 0}));
    EXPECT_EQ(module.Phrases.at(0).End, (Message::SourceLocation{1, 23}));
    EXPECT_EQ(module.Compositions.at(0).Location, (Message::SourceLocation{2, 0}));
    EXPECT_EQ(module.Compositions.at(0).End, (Message::SourceLocation{4, 1}));

    std::vector<AST::SourceLocation> ends;
    // A second parser over the same text, since a sink takes the phrases away from the module. One
    // recorded end also proves that the phrase was handed over once.
    ModuleParser sunk("a.txt", text, {});
    sunk.SetPhraseSink([&ends](AST::Phrase&& phrase) { ends.push_back(phrase.End); });
    ASSERT_TRUE(sunk.Parse());
    EXPECT_EQ(ends, (std::vector<AST::SourceLocation>{{1, 23}}));
}

// A phrase rendered on its own, with its notes' positions.
std::string PhraseText(const AST::Phrase& phrase) {
    // ToText and NotePositions work on modules, so the phrase is copied into one made for it. The
    // result is a plain string, with the shape on the first line and the positions on the second,
    // and does not depend on the phrase afterwards.
    AST::Module module;
    module.Phrases.push_back(phrase);
    return ToText(module) + "\n" + NotePositions(module);
}

// Phrases handed over one by one are built in memory reused for every phrase, with sequences
// sized from the one before; they must be the very trees the module keeps. Plain notes kept as
// text read again to the same trees, positions included.
TEST(ModuleParserTest, PhraseSinkGetsTheTreesTheModuleKeeps) {
    std::string mixed = "phrase Sizes {\n";
    // The lengths jump up and down, repeat, and stand on both sides of 256, so a size guessed from
    // the sequence before is too large at one time, too small at another and right at a third.
    for (const int length : {300, 1, 2, 17, 300, 300, 3, 256, 257, 1}) {
        for (int i = 0; i < length; ++i) {
            // Three kinds of group take turns: item 0 is a sequence in parentheses, item 7 a
            // repeat and item 1 a note with a set of lengths. Where both 5 and 7 divide the index,
            // as at 35, the first test wins.
            mixed += i % 5 == 0 ? "(C D) " : i % 7 == 0 ? "2 * (E F/8 G) " : "A/(4 8)! ";
        }
        mixed += "(";
        // The same number of groups once more, but inside parentheses, so that nested sequences
        // vary in size as well.
        for (int i = 0; i < length; ++i) {
            mixed += i % 3 == 0 ? "C & E " : "R/2. ";
        }
        mixed += ");\n";
    }
    // Blocks within blocks, empty ones with and without attributes, an empty phrase and one with a
    // single note.
    mixed += "[a] { B; { (C) (D E F); } {} } [b] {} [c]\n [d(1)] { E; } [e] {{}}\n  {\n}\n}\n"
             "phrase Empty { }\nphrase One { C; }\n";
    // Blocks of as many elements as the small form holds and of one more.
    for (const std::size_t size :
         {AST::BlockOfFew::MaxElements, AST::BlockOfFew::MaxElements + 1}) {
        mixed += "phrase Block" + std::to_string(size) + " { [a] {";
        for (std::size_t i = 0; i < size; ++i) {
            // Plain statements, statements with an attribute and nested blocks alternate, so a
            // small block has to hold elements of different kinds.
            mixed += i % 3 == 0 ? " C D;" : i % 3 == 1 ? " [b] E;" : " { F; G; }";
        }
        mixed += " } }\n";
    }
    // Groups that make nothing hold no record, before, between and after the others.
    mixed += "phrase Nothing { 0 * D; C 0 * D E; 0 * (3 * (D)) F 0 * G; }\n";
    // Statements with attributes: their notes are counted from where the statement begins,
    // over line feeds of every kind and comments; leads up to the longest the small form holds
    // and one past it; a run that dropped something.
    mixed += "phrase Attributed { [a] C D; [b(1)][c] (E F) & G;\n  [d]\n  C/8 D;\r\n"
             " [e] /* x\n y */ [f] R C;\n  [g] C; [h] 0 * D; [i] C 0 * D E;\n"
             " [j]" +
             std::string(251, ' ') + "C; [k]" + std::string(252, ' ') +
             "D; [l(\"s\")] 2 * (C D);[m]E; }\n";
    for (const std::string& source : {mixed, ReadFixture("song-200.txt"), ReadFixture("waltz.txt"),
                                      ReadFixture("song-200-comments.txt")}) {
        ModuleParser whole("a.txt", source, {});
        // This parse keeps its phrases in the module and uses no sink; its rendering is the
        // reference for the two streamed parses below.
        ASSERT_TRUE(whole.Parse());
        std::vector<std::string> kept;
        for (const auto& phrase : whole.GetModule()->Phrases) {
            kept.push_back(PhraseText(phrase));
        }
        // The first round streams full trees, the second streams plain notes kept as text, which
        // ToText and NotePositions read again.
        for (const bool asText : {false, true}) {
            SCOPED_TRACE(asText ? "as text" : "as trees");
            std::vector<std::string> taken;
            ModuleParser streaming("a.txt", source, {});
            streaming.SetPlainNotesAsText(asText);
            // The phrase is rendered while the sink runs, because its memory is used again for the
            // next one; keeping the phrase itself for later would not do.
            streaming.SetPhraseSink(
                [&taken](AST::Phrase&& phrase) { taken.push_back(PhraseText(phrase)); });
            ASSERT_TRUE(streaming.Parse());
            // Without this check a source that gave no phrases at all would pass, as two empty
            // lists are equal.
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(taken, kept);
        }
    }
}

// Where each phrase is converted as soon as it is parsed, a statement whose notes are one run
// of plain notes is held without its sequence, with its attributes or without, unless the run
// dropped something or its position cannot be counted again from the statement's; a nested
// block is held without a list up to the most elements its small form holds.
TEST(ModuleParserTest, OneRunStatementsAndSmallBlocksAreHeldSmall) {
    // Builds a block of so many one-note statements: 2 gives "{C;C;}".
    const auto block = [](int statements) {
        std::string text = "{";
        for (int i = 0; i < statements; ++i) {
            text += "C;";
        }
        return text + "}";
    };
    const int most = static_cast<int>(AST::BlockOfFew::MaxElements);
    // The number is the index of the element's form: 0 is a full statement, 1 a full block, 2
    // plain notes, 3 an empty block, 4 a block of few and 5 notes with attributes. The two long
    // leads find the limit: "[a]" and 252 blanks put the note 255 bytes behind the statement's
    // start, which the small form still holds, and one blank more makes 256, which it does not. "0
    // * D" yields nothing, so its run dropped something and the full form is kept.
    const std::pair<std::string, std::size_t> cases[] = {
        {"C D;", 2},
        {"[a] C D;", 5},
        {"\n [a(1, \"x\")] /* \n */ [b]\r\n C D;", 5},
        {"[a] 2 * (C D) E;", 5},
        {"[a]" + std::string(252, ' ') + "C;", 5},
        {"[a]" + std::string(253, ' ') + "C;", 0},
        {"[a] C 0 * D;", 0},
        {"[a] C & D 3 % (E/(4 8) F);", 5},
        {"[a] {}", 3},
        {block(1), 4},
        {"[a] { C; [b] { D; E; } {} }", 4},
        {block(most), 4},
        {block(most + 1), 1},
    };
    for (const auto& [body, index] : cases) {
        SCOPED_TRACE(body);
        ModuleParser parser("a.txt", "phrase P {" + body + " }", {});
        // Set before Parse together with the sink, since the small forms are expected from phrases
        // that are handed over one by one.
        parser.SetPlainNotesAsText(true);
        std::vector<std::size_t> held;
        parser.SetPhraseSink([&held](AST::Phrase&& phrase) {
            // Looks at the outermost elements only. Each body is one statement or block, so
            // exactly one index is expected, and a body split in two would fail.
            for (const auto& element : phrase.Block.Block.Sequences) {
                held.push_back(element.index());
            }
        });
        ASSERT_TRUE(parser.Parse());
        EXPECT_EQ(held, std::vector<std::size_t>{index});
    }
}

// Counts the node vectors of a tree by whether they take their memory from the arena.
struct ArenaUse {
    // Arenas are compared by address, so memory from another arena counts as outside too.
    const AST::NodeArena* Arena;
    int Inside = 0;
    int Outside = 0;

    template <typename T> void Vector(const AST::NodeVector<T>& vector) {
        // The conditional yields one of the two counters itself, not a copy, and the increment
        // applies to that one.
        ++(vector.get_allocator().GetArena() == Arena ? Inside : Outside);
    }
    void Sequences(const AST::NodeVector<AST::NoteSequence>& sequences) {
        Vector(sequences);
        for (const auto& sequence : sequences) {
            Sequence(sequence);
        }
    }
    void Sequence(const AST::NoteSequence& sequence) {
        // The sequence's own vector is counted before its items are visited, so an empty sequence
        // counts too.
        Vector(sequence.Notes);
        for (const auto& item : sequence.Notes) {
            std::visit(Overloaded{[this](const AST::NoteAndDuration& note) {
                                      // Index 1 is the set of lengths, the form of duration that
                                      // has a vector; a single length has none to count.
                                      if (note.Duration && note.Duration->index() == 1) {
                                          Vector(std::get<1>(*note.Duration).Durations);
                                      }
                                  },
                                  [](const AST::PlainNoteRun&) {},
                                  [this](const auto& group) { Sequences(group.Sequences); }},
                       item);
        }
    }
    void Block(const AST::NoteSequenceBlock& block) {
        // Descends to the note sequences without counting the block's own list of elements.
        for (const auto& element : block.Sequences) {
            Element(element);
        }
    }
    void Element(const AST::NoteSequenceBlockElement& element) {
        std::visit(Overloaded{[this](const AST::NoteSequenceStatement& statement) {
                                  if (statement.NoteSequence) {
                                      Sequence(*statement.NoteSequence);
                                  }
                              },
                              [this](const AST::Box<AST::NoteSequenceBlockWithAttributes>& b) {
                                  Block(b->Block);
                              },
                              [this](const AST::BlockOfFew& b) {
                                  // The elements of a small block can hold statements and blocks
                                  // in turn, so they go through the same visit.
                                  for (const auto& inner : b.Elements) {
                                      Element(inner);
                                  }
                              },
                              // The other small forms hold no vector.
                              [](const auto&) {}},
                   element);
    }
};

// The parser hands its arena to every sequence it makes, on either path; nothing of the tree
// is left on the heap, where it would never be given back.
TEST(ModuleParserTest, EverySequenceIsInTheModulesArena) {
    // Holds each construct that brings a vector of its own: sets, parentheses, groups, both
    // repeats and nested blocks.
    const std::string source =
        "phrase P { C D/(4 8) (E & F) 2 * (G/8 A) 3 % 2 * B R/(2 4.) & (C D); [a] C & D;\n"
        "  { (C) (D E/(4 4)); [b] { 2 % C; } } }\n";
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct);
        ModuleParser parser("a.txt", source, {});
        // True lets plain notes be read by the direct reader, false sends them through the
        // grammar's rules. Both build the same nodes by different code, so each has to pass the
        // arena on.
        parser.SetPlainNotesDirectly(direct);
        ASSERT_TRUE(parser.Parse());
        const AST::Module& module = *parser.GetModule();
        ArenaUse use{module.Memory.get()};
        // A null pointer could match vectors that have no arena, and the counts below would then
        // prove nothing.
        ASSERT_NE(use.Arena, nullptr);
        use.Block(module.Phrases.at(0).Block.Block);
        // Shows that the walk really went through the tree; no vectors outside would also be true
        // of a tree that was not visited.
        EXPECT_GT(use.Inside, 20);
        EXPECT_EQ(use.Outside, 0);
    }
}

// With a limit of four notes and rests per phrase the fifth is refused where it starts, by the
// direct reader and by the rules alike, wherever it stands, also where plain notes are kept as
// text; each phrase counts from zero.
TEST(ModuleParserTest, NotesPastTheLimitAreRefusedAtTheFirstOneTooMany) {
    struct LimitCase {
        const char* Source;
        const char* Messages;
    };
    // Notes are counted as written and not as played: 2 * (C D) counts two. In the third case P
    // uses up its four with a rest among them, and Q starts again with C, D, E and G, so A at 2:27
    // is the fifth. A set such as E/(4 4) is still one note. The token in the message is the limit
    // itself.
    const LimitCase cases[] = {
        {"phrase P { C D E F; }", ""},
        {"phrase P { C D E F G A; }", "69 1:19 '4'"},
        {"phrase P { C D; E/4 R; }\nphrase Q { 2 * (C D) & E G A; }", "69 2:27 '4'"},
        {"phrase P { C & D & E & F & G; }", "69 1:27 '4'"},
        {"phrase P { C D; { E/(4 4) F; } }\nphrase Q { C D E F; }", ""},
        {"phrase P { C D; { E/(4 4) F; } G; }", "69 1:31 '4'"},
        {"phrase P { 3 % (C! D~ E/4.) Fs3 G; }", "69 1:32 '4'"},
        {"phrase P { C (D E F) & (G A); }", "69 1:24 '4'"},
        {"phrase P { (C D) & (E F); }\nphrase Q { (C D) & (E F) G; }", "69 2:25 '4'"},
    };
    for (const auto& c : cases) {
        // Mode 0 uses the direct reader, mode 1 the rules, and mode 2 the direct reader with plain
        // notes kept as text. The message and its position must be the same in all three.
        for (const int mode : {0, 1, 2}) {
            const bool direct = mode != 1;
            SCOPED_TRACE(std::string(c.Source) + (mode == 0   ? " (direct)"
                                                  : mode == 1 ? " (rules)"
                                                              : " (as text)"));
            ModuleParser parser("test.txt", c.Source, {});
            parser.SetPlainNotesDirectly(direct);
            parser.SetNoteItemLimit(4);
            // Keeping text goes together with handing phrases over, so a sink is set too; it drops
            // what it gets, as only the messages matter here.
            if (mode == 2) {
                parser.SetPlainNotesAsText(true);
                parser.SetPhraseSink([](AST::Phrase&&) {});
            }
            // An expected text that begins with the closing zero is empty, which stands for a
            // parse that has to succeed.
            EXPECT_EQ(parser.Parse(), *c.Messages == '\0');
            EXPECT_EQ(MessagesText(parser.GetMessages()), c.Messages);
        }
    }
}

// Records each part a composition sink is handed, as "kind:what@line:column".
class RecordingSink : public AST::ICompositionSink {
  public:
    // One entry for each call in the order of the calls, so a part that is missing, doubled or out
    // of place shows when the list is compared.
    std::vector<std::string> Parts;

    void BeginComposition(const AST::Composition& c) override {
        Add("composition:" + c.Name + "/" + std::to_string(c.Attributes.size()), c.Location);
        // The statements are handed over by calls of their own, so the composition has none at its
        // start, and none at its end either.
        EXPECT_TRUE(c.Statements.empty());
    }
    void BeginCommand(const AST::Command& c) override {
        // The number is that of the arguments held when the command begins. They follow one by
        // one, so 0 is expected even for a command that has some.
        Add("command:" + c.Name + "/" + std::to_string(c.Arguments.size()), c.Location);
    }
    // An argument that is no string is read as a whole number. std::get throws for any other kind,
    // so sources used with this sink must keep to these two.
    void AddCommandArgument(AST::Literal&& a) override {
        const auto* text = std::get_if<std::string>(&a.Value);
        Add("argument:" + (text != nullptr ? *text : std::to_string(std::get<0>(a.Value))),
            a.Location);
    }
    // This call brings no node and so no position; the entry is the bare text.
    void EndCommand() override { Parts.push_back("end command"); }
    void BeginTrackList(const AST::TrackListBlock& l) override {
        Add("tracks/" + std::to_string(l.Attributes.size()), l.Location);
    }
    void BeginTrack(const AST::TrackBlock& t) override {
        // Unlike arguments and items, the attributes are already complete when a track begins, so
        // their number is recorded here.
        Add("track:" + std::to_string(t.TrackNumber) + "/" + std::to_string(t.Attributes.size()),
            t.Location);
    }
    void AddTrackItem(AST::TrackItem&& i) override {
        Add("item:" + std::string(i.PhraseName) + "/" + std::to_string(i.Attributes.size()),
            i.Location);
    }
    void EndTrack() override { Parts.push_back("end track"); }
    void EndTrackList() override { Parts.push_back("end tracks"); }
    void EndComposition(const AST::Composition& c) override {
        // Here the position is the composition's End, one past its closing brace, not its start.
        Add("end " + c.Name, c.End);
        EXPECT_TRUE(c.Statements.empty());
    }

  private:
    void Add(const std::string& what, AST::SourceLocation at) {
        Parts.push_back(what + "@" + std::to_string(at.Line) + ":" + std::to_string(at.Column));
    }
};

// Every part is handed over once, in source order, with what the tree would hold, and the
// module keeps no composition.
TEST(ModuleParserTest, CompositionSinkGetsEveryPartOnceInOrder) {
    // Covers a command before and one after the track list, a track with items and an empty one,
    // which still has to begin and end, and two compositions with a phrase between them. The item
    // P has two attributes and is located at the first of them, 1:53. M closes with the brace at
    // 2:21, so its end is recorded as 2:22.
    const std::string text = "[a] composition M { tempo 1, x; [l] tracks { [t] 3 { [i] [j] P;\n"
                             " Q; } 0 { } } key C; }\nphrase P { C; }\ncomposition N { }";
    RecordingSink sink;
    ModuleParser parser("a.txt", text, {});
    // The parser gets a pointer to the sink, which therefore has to live until Parse returns.
    parser.SetCompositionSink(&sink);
    ASSERT_TRUE(parser.Parse());
    EXPECT_EQ(sink.Parts, (std::vector<std::string>{
                              "composition:M/1@1:0", "command:tempo/0@1:20", "argument:1@1:26",
                              "argument:x@1:29", "end command", "tracks/1@1:32", "track:3/1@1:45",
                              "item:P/2@1:53", "item:Q/0@2:1", "end track", "track:0/0@2:6",
                              "end track", "end tracks", "command:key/0@2:14", "argument:C@2:18",
                              "end command", "end M@2:22", "composition:N/0@4:0", "end N@4:17"}));
    EXPECT_TRUE(parser.GetModule()->Compositions.empty());
    // A composition sink leaves phrases alone: with no phrase sink set, P stays in the module.
    EXPECT_EQ(parser.GetModule()->Phrases.size(), 1u);
}

} // namespace
} // namespace TONARC::Parser::Test
