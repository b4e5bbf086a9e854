/*
 * Builds small modules by hand and checks which compositions are reached from a named entry
 * through insert commands. The answer holds one flag per composition in the order they were added,
 * so each expected vector reads like the AddComposition calls above it, top to bottom.
 */
#include "ir/PlayedCompositions.h"
#include "ir/Commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TONARC;

// A composition of the given name whose commands each take one literal.
void AddComposition(IR::Module& module, const std::string& name,
                    const std::vector<std::pair<std::string, AST::Literal>>& commands) {
    // The size is taken before emplace_back, so it is the index the new composition gets.
    module.CompositionNameMap.Add(name, module.Compositions.size());
    IR::Composition& composition = module.Compositions.emplace_back();
    for (const auto& [command, argument] : commands) {
        IR::BeginCommand(module, composition, command, {1, 1});
        IR::AddCommandArgument(module, composition, argument);
    }
}

AST::Literal Name(const std::string& text) { return {text, {1, 8}}; }

TEST(PlayedCompositionsTest, EntryAndWhatItInsertsAtAnyDepth) {
    IR::Module module;
    AddComposition(module, "Main", {{"tempo", {120, {}}}, {"insert", Name("A")}});
    // A inserts Main again, so the walk meets a cycle and has to end all the same.
    AddComposition(module, "A", {{"insert", Name("B")}, {"insert", Name("Main")}});
    AddComposition(module, "B", {});
    // Named by other commands, by an insert of a composition never played, by a number, or
    // not at all.
    AddComposition(module, "C", {{"insert", Name("D")}});
    AddComposition(module, "D", {});
    AddComposition(module, "E", {});
    AddComposition(module, "F", {{"text", Name("E")}});
    AddComposition(module, "G", {});
    IR::AddTrackList(module, module.Compositions[0], {});
    EXPECT_EQ(IR::PlayedCompositions(module, "Main"),
              (std::vector<bool>{true, true, true, false, false, false, false, false}));
    // From C only D is reached, flags 3 and 4; Main counts only when it is the entry.
    EXPECT_EQ(IR::PlayedCompositions(module, "C"),
              (std::vector<bool>{false, false, false, true, true, false, false, false}));
}

TEST(PlayedCompositionsTest, NothingWithoutTheEntry) {
    IR::Module module;
    AddComposition(module, "Main", {{"insert", Name("A")}});
    AddComposition(module, "A", {{"insert", AST::Literal{7, {}}}});
    EXPECT_EQ(IR::PlayedCompositions(module, "main"), (std::vector<bool>{false, false}));
    // The insert in A takes the number 7, which names nothing, so A alone is flagged.
    EXPECT_EQ(IR::PlayedCompositions(module, "A"), (std::vector<bool>{false, true}));
    EXPECT_TRUE(IR::PlayedCompositions(IR::Module{}, "Main").empty());
}

} // namespace
