#include "ir/SegmentedVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using TONARC::IR::SegmentedVector;

// Across many chunks, every element keeps its place as the list grows, reads back by index,
// by iteration and by at(), and copies are deep; the elements own memory, so a leak or a
// double destruction shows under the sanitizers.
TEST(SegmentedVectorTest, ElementsStayWhereTheyAreAsTheListGrows) {
    SegmentedVector<std::string, 3> list;
    EXPECT_TRUE(list.empty());
    std::vector<const std::string*> places;
    for (int i = 0; i < 100; ++i) {
        places.push_back(&list.emplace_back("element number " + std::to_string(i)));
    }
    ASSERT_EQ(list.size(), 100u);
    EXPECT_GE(list.capacity(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(&list[i], places[i]);
        EXPECT_EQ(list.at(i), "element number " + std::to_string(i));
    }
    EXPECT_THROW(list.at(100), std::out_of_range);
    EXPECT_EQ(list.back(), "element number 99");
    int next = 0;
    for (const std::string& element : list) {
        EXPECT_EQ(element, "element number " + std::to_string(next++));
    }
    EXPECT_EQ(next, 100);
    EXPECT_EQ(list.end() - list.begin(), 100);

    SegmentedVector<std::string, 3> copy = list;
    copy[8] = "changed";
    list.push_back(list[9]); // an element of the list itself, which does not move
    EXPECT_EQ(list[8], "element number 8");
    EXPECT_EQ(list.back(), "element number 9");
    EXPECT_EQ(copy.size(), 100u);

    SegmentedVector<std::string, 3> moved = std::move(copy);
    EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved[8], "changed");
    moved = list;
    EXPECT_EQ(moved.size(), 101u);
    moved.clear();
    EXPECT_TRUE(moved.empty());
    moved.emplace_back("again");
    EXPECT_EQ(moved.front(), "again");
}

} // namespace
