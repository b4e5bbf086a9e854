/*
 * Checks a vector wrapper that is one pointer in size yet reads as an ordinary std::vector, even
 * while empty. Strings go in through the wrapper and are read back through its own members,
 * through Get and through conversion to a vector reference. Copies, assignments and moves are then
 * checked by changing one list and reading the other.
 */
#include "syntax_tree/OutOfLineVector.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using TONARC::AST::OutOfLineVector;

// Takes a plain vector, so passing the wrapper compiles only through its implicit conversion.
std::size_t Count(const std::vector<std::string>& items) { return items.size(); }

TEST(OutOfLineVectorTest, ReadsAsAVectorEmptyOrNot) {
    OutOfLineVector<std::string> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Count(list), 0u);
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(sizeof(list), sizeof(void*));

    list.push_back("a");
    list.emplace_back("b");
    EXPECT_EQ(Count(list), 2u);
    EXPECT_EQ(list.front(), "a");
    EXPECT_EQ(list[1], "b");
    EXPECT_EQ(list.Get(), (std::vector<std::string>{"a", "b"}));
    list.clear();
    EXPECT_TRUE(list.empty());

    const OutOfLineVector<std::string> fromVector(std::vector<std::string>{"x"});
    EXPECT_EQ(fromVector.size(), 1u);
    EXPECT_TRUE(OutOfLineVector<std::string>(std::vector<std::string>{}).empty());
}

TEST(OutOfLineVectorTest, CopiesAreDeep) {
    OutOfLineVector<std::string> original{"a", "b"};
    OutOfLineVector<std::string> copy = original;
    copy[0] = "changed";
    copy.push_back("c");
    EXPECT_EQ(original, (OutOfLineVector<std::string>{"a", "b"}));
    OutOfLineVector<std::string> assigned;
    assigned = copy;
    copy.clear();
    // The three elements are "changed", "b" and "c"; clearing the source afterwards must not touch
    // them.
    EXPECT_EQ(assigned.size(), 3u);
    assigned = OutOfLineVector<std::string>();
    EXPECT_TRUE(assigned.empty());
    OutOfLineVector<std::string> moved = std::move(original);
    EXPECT_EQ(moved.size(), 2u);
}

} // namespace
