/*
 * Runs small sources through the conversion from syntax tree to IR and compares the outcome:
 * rendered messages when it fails; blocks, names, statements and tracks when it succeeds. Most
 * tests use Convert for a single pass, while the last one compiles twice with the same compiler
 * object. Expected messages carry a position such as 2:0, with lines counted from one and columns
 * from zero.
 */
#include "TestSupport.h"

#include "ast_to_ir/AST2IRCompiler.h"
#include "ir/Commands.h"

#include <gtest/gtest.h>

namespace TONARC::Testing {
namespace {

using Strings = std::vector<std::string>;

TEST(AST2IRCompilerTest, DuplicateNames) {
    struct Case {
        const char* Source;
        const char* Message;
    };
    // The C11 in the first case would be an error of its own, as the next test shows, yet only the
    // duplicate name is expected. In the last case track 16 is refused, while ResolvesCompositions
    // accepts 15.
    const Case cases[] = {
        {"phrase A { }\n[x] phrase A { C11; }", "8 E 2:0 A"},
        {"composition M { }\ncomposition M { }", "7 E 2:0 M"},
        // Phrases are converted first, so the clash is always reported at the composition.
        {"composition A { }\nphrase A { }", "6 E 1:0 A"},
        {"phrase A { }\n[x] composition A { }", "6 E 2:0 A"},
        {"composition M { tracks { 0 { Q; } } }", "9 E 1:29 Q"},
        {"composition M { tracks { 0 { } 16 { } } }", "12 E 1:31 16|16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const Conversion result = Convert(c.Source);
        EXPECT_FALSE(result.Succeeded);
        EXPECT_FALSE(result.IR.has_value());
        EXPECT_EQ(result.Delivered, Strings{c.Message});
        EXPECT_EQ(result.Recorded, Strings{c.Message});
    }
}

TEST(AST2IRCompilerTest, StopsAtTheFirstFailingPhraseOrComposition) {
    // Both bad notes of phrase A are reported, at the digits after each C, but neither C13 in
    // phrase B nor the name clash with composition A follows.
    const Conversion phrase = Convert("phrase A { C11 C12; } phrase B { C13; } composition A { }");
    EXPECT_EQ(phrase.Delivered, (Strings{"15 E 1:12 11", "15 E 1:16 12"}));
    EXPECT_EQ(phrase.Recorded, phrase.Delivered);

    // The unknown X ends the conversion, so the equally unknown Y in composition N is not
    // reported.
    const Conversion composition =
        Convert("composition M { tracks { 0 { X; } } } composition N { tracks { 0 { Y; } } }");
    EXPECT_EQ(composition.Delivered, Strings{"9 E 1:29 X"});
}

// Main comes before the phrases and the composition it names, so this also covers references to
// later definitions.
TEST(AST2IRCompilerTest, ResolvesCompositions) {
    const Conversion result = Convert(R"(
[c] composition Main {
    tempo 120, "x";
    [l] tracks { [t] 15 { [i] P; Q; } 0 { } }
    insert Other;
}
phrase P { { C; } }
phrase Q { D; }
composition Other { }
)");
    // The IR is dereferenced below, so a failed conversion has to end the test here.
    ASSERT_TRUE(result.Succeeded);
    EXPECT_TRUE(result.Delivered.empty());
    const IR::Module& ir = *result.IR;
    EXPECT_EQ(ir.Name, "song.txt");
    EXPECT_EQ(ir.BlockNameMap.size(), 2u);
    EXPECT_EQ(ir.BlockNameMap.at("P"), 0u);
    // P is block 0 and the braces nested in it take block 1, which leaves 2 for Q. The nested
    // block has no name, hence two names for three blocks.
    EXPECT_EQ(ir.BlockNameMap.at("Q"), 2u);
    EXPECT_EQ(ir.CompositionNameMap.size(), 2u);
    EXPECT_EQ(ir.CompositionNameMap.at("Main"), 0u);
    EXPECT_EQ(ir.CompositionNameMap.at("Other"), 1u);
    EXPECT_EQ(RenderBlocks(ir), "0: ->1 R@0/0\n1: 60@0/864 R@960/0\n2: 62@0/864 R@960/0");

    ASSERT_EQ(ir.Compositions.size(), 2u);
    const IR::Composition& main = ir.Compositions[0];
    ASSERT_EQ(main.Attributes.size(), 1u);
    EXPECT_EQ(main.Attributes[0].Name, "c");
    ASSERT_EQ(main.Statements.size(), 3u);

    // Commands keep their names and texts once, in the module.
    auto statement = main.Statements.begin();
    const AST::Command tempo = IR::MakeCommand(ir, statement);
    EXPECT_EQ(tempo.Name, "tempo");
    ASSERT_EQ(tempo.Arguments.size(), 2u);
    EXPECT_EQ(std::get<std::int32_t>(tempo.Arguments[0].Value), 120);
    EXPECT_EQ(std::get<std::string>(tempo.Arguments[1].Value), "x");
    EXPECT_EQ(tempo.Location.Line, 3u);
    // The iterator advances inside these checks, so their order matters: tempo, the track list,
    // insert, then the end.
    EXPECT_TRUE((++statement)->IsTrackList());
    EXPECT_EQ(IR::MakeCommand(ir, ++statement).Name, "insert");
    EXPECT_EQ(++statement, main.Statements.end());
    // The two commands use four different words between them: tempo, x, insert and Other.
    EXPECT_EQ(ir.Texts.size(), 4u);

    ASSERT_EQ(main.TrackLists.size(), 1u);
    const auto& list = main.TrackLists.front();
    EXPECT_EQ(ir.AttributesOf(list).at(0).Name, "l");
    const auto tracks = ir.TracksOf(list);
    ASSERT_EQ(tracks.size(), 2u);
    // Tracks keep the order of the source, 15 before 0, rather than being sorted by number.
    EXPECT_EQ(tracks[0].Number, 15u);
    EXPECT_EQ(ir.AttributesOf(tracks[0]).at(0).Name, "t");
    const auto items = ir.ItemsOf(tracks[0]);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].BlockID, 0u);
    // Item attributes are looked up by the item's position in its track: P at 0 has one, Q at 1
    // has none.
    EXPECT_EQ(ir.AttributesOf(tracks[0], 0).at(0).Name, "i");
    EXPECT_TRUE(ir.AttributesOf(tracks[0], 1).empty());
    EXPECT_EQ(items[1].BlockID, 2u);
    EXPECT_EQ(tracks[1].Number, 0u);
    EXPECT_TRUE(ir.ItemsOf(tracks[1]).empty());
    EXPECT_TRUE(ir.AttributesOf(tracks[1]).empty());
    EXPECT_TRUE(ir.Compositions[1].Statements.empty());
}

TEST(AST2IRCompilerTest, PhrasesOnly) {
    const Conversion result = Convert("phrase P { C; }");
    ASSERT_TRUE(result.Succeeded);
    EXPECT_TRUE(result.IR->Compositions.empty());
    EXPECT_EQ(result.IR->Blocks.size(), 1u);
}

TEST(AST2IRCompilerTest, ANewCompileReplacesTheResult) {
    AST2IR::AST2IRCompiler compiler({});
    ASSERT_TRUE(compiler.Compile(Parse("phrase P { C; }")));
    ASSERT_TRUE(compiler.GetIR().has_value());
    EXPECT_FALSE(compiler.Compile(Parse("phrase P { 101 * C; }")));
    // The failed second compile must also drop the IR left by the first, so that a caller cannot
    // take the old result for the new one.
    EXPECT_FALSE(compiler.GetIR().has_value());
    EXPECT_EQ(RenderMessages(compiler.GetMessages()), Strings{"13 E 1:11 101|100"});
}

} // namespace
} // namespace TONARC::Testing
