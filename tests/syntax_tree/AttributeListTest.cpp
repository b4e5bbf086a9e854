#include "syntax_tree/AST.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using TONARC::AST::Attribute;
using TONARC::AST::AttributeList;

Attribute Numbered(std::size_t i) { return {"a" + std::to_string(i % 7), {}, {i, i + 1}}; }

// Past the first block, across blocks of every size and into the fixed-size ones.
TEST(AttributeListTest, KeepsEveryAttributeInOrderAcrossItsBlocks) {
    for (const std::size_t count :
         {0u, 1u, 2u, 3u, 31u, 32u, 33u, 64u, 100u, 8191u, 8192u, 8193u, 20000u}) {
        AttributeList list;
        for (std::size_t i = 0; i < count; ++i) {
            list.push_back(Numbered(i));
        }
        ASSERT_EQ(list.size(), count);
        EXPECT_EQ(list.empty(), count == 0);
        std::size_t i = 0;
        for (const auto& attribute : list) {
            ASSERT_EQ(attribute, Numbered(i)) << count << " at " << i;
            ++i;
        }
        EXPECT_EQ(i, count);
        if (count != 0) {
            EXPECT_EQ(list.front(), Numbered(0));
            EXPECT_EQ(list.back(), Numbered(count - 1));
            EXPECT_EQ(list.at(count - 1), Numbered(count - 1));
        }
        EXPECT_THROW(list.at(count), std::out_of_range);
    }
    EXPECT_EQ(sizeof(AttributeList), sizeof(void*));
}

TEST(AttributeListTest, CopiesShareUntilOneIsChanged) {
    AttributeList original;
    for (std::size_t i = 0; i < 40; ++i) {
        original.push_back(Numbered(i));
    }
    const Attribute* shared = &original[0];
    AttributeList copy = original;
    EXPECT_EQ(&static_cast<const AttributeList&>(copy)[0], shared);
    EXPECT_EQ(copy, original);

    copy[39].Name = "changed";
    copy.push_back(Numbered(40));
    EXPECT_EQ(original.size(), 40u);
    EXPECT_EQ(original[39], Numbered(39));
    EXPECT_EQ(copy[39].Name, "changed");
    EXPECT_NE(copy, original);

    AttributeList assigned;
    assigned = copy;
    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(assigned.size(), 41u);
    assigned.push_back(Numbered(41));
    EXPECT_EQ(assigned.size(), 42u);

    AttributeList moved = std::move(original);
    EXPECT_EQ(moved.size(), 40u);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.size(), 40u);
}

TEST(AttributeListTest, AppendTakesAWholeListIntoAnEmptyOne) {
    AttributeList parts{Numbered(0), Numbered(1)};
    const Attribute* first = &parts[0];
    AttributeList list;
    list.Append(std::move(parts));
    EXPECT_EQ(&static_cast<const AttributeList&>(list)[0], first);
    list.Append(AttributeList(std::vector<Attribute>{Numbered(2)}));
    list.Append(AttributeList());
    EXPECT_EQ(list, (AttributeList{Numbered(0), Numbered(1), Numbered(2)}));

    // A list appended to one it shares with is read before anything changes.
    AttributeList same = list;
    list.Append(std::move(same));
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[5], Numbered(2));
}

} // namespace
