/*
 * Checks that syntax tree nodes behave as plain values. Blocks nested two deep through Box are
 * copied, the copy is changed at both depths, and the original must stay as it was, after copy
 * construction and after assignment. Default-built nodes must start out empty.
 */
#include "syntax_tree/AST.h"

#include <gtest/gtest.h>

namespace {

using namespace TONARC::AST;

// The block gets one attribute and one empty statement, so whatever a caller adds to Sequences
// lands at index 1.
NoteSequenceBlockWithAttributes Nested(const std::string& attributeName) {
    NoteSequenceBlockWithAttributes inner;
    inner.Attributes.push_back({attributeName, {}, {2, 1}});
    inner.Block.Sequences.emplace_back(NoteSequenceStatement{});
    return inner;
}

TEST(ASTTest, CopyingABlockCopiesNestedBlocksDeeply) {
    NoteSequenceBlock original;
    NoteSequenceBlockWithAttributes outer = Nested("outer");
    outer.Block.Sequences.emplace_back(Box<NoteSequenceBlockWithAttributes>(Nested("inner")));
    original.Sequences.emplace_back(Box<NoteSequenceBlockWithAttributes>(outer));

    NoteSequenceBlock copy = original;
    auto& copiedOuter = std::get<1>(copy.Sequences[0]).Get();
    auto& copiedInner = std::get<1>(copiedOuter.Block.Sequences[1]).Get();
    // Three kinds of change are made to the copy: adding to a list, replacing a list and clearing
    // the statements. Each would show in the original if the two still shared a node.
    copiedOuter.Attributes.push_back({"changed", {}, {2, 1}});
    copiedInner.Attributes = AttributeList{{"changed too", {}, {2, 1}}};
    copiedInner.Block.Sequences.clear();

    const auto& keptOuter = std::get<1>(original.Sequences[0]).Get();
    const auto& keptInner = std::get<1>(keptOuter.Block.Sequences[1]).Get();
    EXPECT_EQ(keptOuter.Attributes, (AttributeList{{"outer", {}, {2, 1}}}));
    EXPECT_EQ(keptInner.Attributes, (AttributeList{{"inner", {}, {2, 1}}}));
    EXPECT_EQ(keptInner.Block.Sequences.size(), 1u);

    copy = original; // assignment copies deeply as well
    // The assignment has dropped "changed", so the copy's outer block is back to one attribute
    // before this clears it.
    std::get<1>(copy.Sequences[0]).Get().Attributes.clear();
    EXPECT_EQ(std::get<1>(original.Sequences[0]).Get().Attributes.size(), 1u);
}

TEST(ASTTest, DefaultNodesAreEmpty) {
    Module module;
    EXPECT_TRUE(module.Phrases.empty());
    EXPECT_TRUE(module.Compositions.empty());
    NoteSequenceStatement statement;
    EXPECT_FALSE(statement.NoteSequence.has_value());
    Literal literal;
    EXPECT_EQ(literal.Value.index(), 0u);
}

} // namespace
