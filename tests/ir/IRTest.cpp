#include "ir/IR.h"

#include <gtest/gtest.h>

namespace {

using namespace TONARC;

TEST(IRTest, CopyOfAModuleIsIndependent) {
    IR::Module original;
    original.Name = "song.txt";
    original.Blocks.push_back(
        {{}, {IR::Event{0, IR::Note{MIDI::NoteNumber(0, 5), 72, 864, 100, {}}}}});
    original.BlockNameMap["P"] = 0;

    IR::Module copy = original;
    copy.Blocks.emplace_back();
    std::get<IR::Event>(copy.Blocks[0].Events[0]).Time = 5;
    copy.BlockNameMap["Q"] = 1;

    EXPECT_EQ(original.Blocks.size(), 1u);
    EXPECT_EQ(std::get<IR::Event>(original.Blocks[0].Events[0]).Time, 0);
    EXPECT_EQ(original.BlockNameMap.size(), 1u);
    EXPECT_TRUE(IR::Module{}.Compositions.empty());
}

} // namespace
