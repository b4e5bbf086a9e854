/*
 * Checks a list that grows in chunks against plain vectors of expected values and addresses. Two
 * of the tests fill it with Counted elements and compare the static Live total with the number the
 * lists should hold. That total is shared across tests, so the exact counts hold only if every
 * earlier list and temporary has been destroyed.
 */
#include "syntax_tree/ChunkList.h"

#include "Counted.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using TONARC::AST::ChunkList;

namespace {

using TONARC::Testing::Counted;

std::vector<int> Values(const ChunkList<Counted>& list) {
    std::vector<int> values;
    for (const auto& item : list) {
        values.push_back(*item.Value);
    }
    return values;
}

} // namespace

// Lengths around the first chunks and across many full chunks: every element is kept, in order,
// in place, and found again by index.
TEST(ChunkListTest, KeepsEveryElementInOrderAndInPlace) {
    for (const int count : {0, 1, 2, 3, 5, 8, 100, 3000, 100000}) {
        std::vector<int> expected;
        {
            ChunkList<Counted> list;
            std::vector<const Counted*> addresses;
            for (int i = 0; i < count; ++i) {
                // The address is taken at insertion and compared after all growth, so an element
                // relocated by a later insertion is caught.
                addresses.push_back(&list.emplace_back(i));
                expected.push_back(i);
                ASSERT_EQ(*list.back().Value, i);
            }
            EXPECT_EQ(list.size(), static_cast<std::size_t>(count)) << count;
            EXPECT_EQ(list.empty(), count == 0);
            EXPECT_EQ(Values(list), expected) << count;
            std::size_t i = 0;
            for (const auto& item : list) {
                ASSERT_EQ(&item, addresses[i++]) << "moved while the list grew";
            }
            // First, middle and last index. For a count of 0 these are 0, 0 and -1, and the guard
            // below rejects them all.
            for (const int at : {0, count / 2, count - 1}) {
                if (at >= 0 && at < count) {
                    EXPECT_EQ(*list[static_cast<std::size_t>(at)].Value, at);
                }
            }
            EXPECT_EQ(Counted::Live, count);
        }
        EXPECT_EQ(Counted::Live, 0) << count;
    }
}

TEST(ChunkListTest, CopiesDeeplyAndMovesByTakingTheChunks) {
    ChunkList<Counted> original;
    for (int i = 0; i < 50; ++i) {
        original.emplace_back(i);
    }
    ChunkList<Counted> copy(original);
    EXPECT_EQ(copy, original);
    *copy[10].Value = -1;
    // Copying a Counted allocates a new int, so the write through the copy cannot reach the
    // original.
    EXPECT_EQ(*original[10].Value, 10);
    EXPECT_NE(copy, original);

    copy.push_back(Counted(99));
    ChunkList<Counted> moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved.size(), 51u);
    EXPECT_EQ(*moved.back().Value, 99);
    copy.emplace_back(7); // a moved-from list can be used again
    EXPECT_EQ(Values(copy), (std::vector<int>{7}));

    moved = original;
    EXPECT_EQ(moved, original);
    moved = std::move(copy);
    EXPECT_EQ(Values(moved), (std::vector<int>{7}));
    moved.clear();
    EXPECT_TRUE(moved.empty());
    // Only the 50 elements of original remain: copy was moved from, moved was cleared, and the
    // temporary 99 is gone.
    EXPECT_EQ(Counted::Live, 50);
}

TEST(ChunkListTest, CostsOnePointerWhileEmpty) {
    static_assert(sizeof(ChunkList<std::string>) == sizeof(void*));
    ChunkList<std::string> list;
    EXPECT_EQ(list.begin(), list.end());
    // Reserving room adds no element, so begin must still equal end.
    list.Reserve(3);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    list.emplace_back("a");
    EXPECT_EQ(list.front(), "a");
    EXPECT_NE(list.begin(), list.end());
}
