#include "syntax_tree/ExactList.h"
#include "syntax_tree/ChunkList.h"

#include "Counted.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using TONARC::AST::ChunkList;
using TONARC::AST::ExactList;

namespace {

using TONARC::Testing::Counted;

template <typename List> std::vector<int> Values(const List& list) {
    std::vector<int> values;
    for (const auto& item : list) {
        values.push_back(*item.Value);
    }
    return values;
}

// Takes the elements of a list that grew in chunks, as a finished block's list is taken.
ExactList<Counted> Taken(ChunkList<Counted>& list) {
    return {std::make_move_iterator(list.begin()), list.size()};
}

} // namespace

// Lists of none, of one chunk and of several: every element is moved in once, in order, and
// read back by iteration, by index and at both ends; the moved-from list is destroyed with
// nothing left over.
TEST(ExactListTest, TakesTheElementsOfAChunkListInOrder) {
    for (const int count : {0, 1, 2, 3, 4, 7, 64, 1000}) {
        SCOPED_TRACE(count);
        std::vector<int> expected;
        {
            ExactList<Counted> exact;
            {
                ChunkList<Counted> chunks;
                for (int i = 0; i < count; ++i) {
                    chunks.emplace_back(i);
                    expected.push_back(i);
                }
                exact = Taken(chunks);
                EXPECT_EQ(Counted::Live, 2 * count) << "moved, not copied";
            }
            EXPECT_EQ(Counted::Live, count);
            EXPECT_EQ(exact.size(), static_cast<std::size_t>(count));
            EXPECT_EQ(exact.empty(), count == 0);
            EXPECT_EQ(Values(exact), expected);
            EXPECT_EQ(exact.end() - exact.begin(), count);
            if (count > 0) {
                EXPECT_EQ(*exact.front().Value, 0);
                EXPECT_EQ(*exact.back().Value, count - 1);
                EXPECT_EQ(*exact[static_cast<std::size_t>(count / 2)].Value, count / 2);
            }
        }
        EXPECT_EQ(Counted::Live, 0);
    }
}

TEST(ExactListTest, CopiesDeeplyAndMovesByTakingTheBlock) {
    const std::vector<Counted> values{Counted(1), Counted(2), Counted(3)};
    ExactList<Counted> original(values.begin(), values.size());
    ExactList<Counted> copy(original);
    EXPECT_EQ(copy, original);
    *copy[1].Value = -2;
    EXPECT_EQ(Values(original), (std::vector<int>{1, 2, 3}));
    EXPECT_NE(copy, original);

    const Counted* held = copy.begin();
    ExactList<Counted> moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.begin(), copy.end());
    EXPECT_EQ(moved.begin(), held) << "a move takes the block as it is";

    moved = original;
    EXPECT_EQ(moved, original);
    moved = std::move(copy);
    EXPECT_TRUE(moved.empty());
    moved = moved; // assigning a list to itself keeps it
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(Counted::Live, 6);
}

// A copy that fails part-way gives back the elements made so far and leaves the source whole.
TEST(ExactListTest, AFailedCopyLeavesNothingBehind) {
    const std::vector<Counted> values{Counted(1), Counted(2), Counted(3)};
    const ExactList<Counted> original(values.begin(), values.size());
    Counted::FailCopyOf = 3;
    EXPECT_THROW(ExactList<Counted> copy(original), std::runtime_error);
    Counted::FailCopyOf = -1;
    EXPECT_EQ(Counted::Live, 6);
    EXPECT_EQ(Values(original), (std::vector<int>{1, 2, 3}));
}

// One pointer in its owner, and a list of elements declared before their type is complete,
// as the element of a recursive tree holds a list of its own kind.
struct Node {
    ExactList<Node> Children;
    std::string Name;
};
TEST(ExactListTest, CostsOnePointerAndHoldsItsOwnKind) {
    static_assert(sizeof(ExactList<std::string>) == sizeof(void*));
    const std::vector<Node> leaves{{{}, "a"}, {{}, "b"}};
    const Node leavesNode{{leaves.begin(), leaves.size()}, "inner"};
    const std::vector<Node> top{leavesNode, {{}, "c"}};
    Node root{{top.begin(), top.size()}, "root"};
    Node copy = root;
    ASSERT_EQ(copy.Children.size(), 2u);
    ASSERT_EQ(copy.Children[0].Children.size(), 2u);
    EXPECT_EQ(copy.Children[0].Children[1].Name, "b");
    EXPECT_EQ(copy.Children[1].Name, "c");
    EXPECT_NE(copy.Children.begin(), root.Children.begin());
}
