#include "ir/NameIndex.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

using TONARC::IR::NameIndex;

// Enough names to grow the table many times, short ones held in place and long ones on the
// heap, each found with its own number and none found that was not added.
TEST(NameIndexTest, FindsEveryNameAddedThroughGrowth) {
    NameIndex index;
    EXPECT_EQ(index.Find("p0"), nullptr);
    const int count = 5000;
    for (int i = 0; i < count; ++i) {
        const std::string name = (i % 3 == 0 ? "a long phrase name " : "p") + std::to_string(i);
        EXPECT_TRUE(index.Add(name, static_cast<std::uint64_t>(i) * 7));
    }
    EXPECT_EQ(index.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string name = (i % 3 == 0 ? "a long phrase name " : "p") + std::to_string(i);
        const std::uint64_t* value = index.Find(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(*value, static_cast<std::uint64_t>(i) * 7);
    }
    EXPECT_EQ(index.Find("p3"), nullptr); // added only with the long prefix
    EXPECT_EQ(index.Find(""), nullptr);
    EXPECT_EQ(index.count("p1"), 1u);
    EXPECT_EQ(index.GetEntries()[2].Name(), "p2");
}

TEST(NameIndexTest, ASecondAddOfANameChangesNothing) {
    NameIndex index;
    EXPECT_TRUE(index.Add("", 3));
    EXPECT_TRUE(index.Add("verse", 1));
    EXPECT_FALSE(index.Add("verse", 2));
    EXPECT_EQ(index.at("verse"), 1u);
    EXPECT_EQ(index.at(""), 3u);
    EXPECT_EQ(index.size(), 2u);
    EXPECT_THROW(index.at("chorus"), std::out_of_range);

    NameIndex copy = index;
    EXPECT_TRUE(copy.Add("chorus", 4));
    EXPECT_EQ(index.Find("chorus"), nullptr);
    EXPECT_EQ(copy.at("verse"), 1u);
}

// The names live in the index's own pool: a copy or a move still finds them, and reads them
// in order, after the index it came from is gone.
TEST(NameIndexTest, CopiesAndMovesOutliveTheOriginal) {
    std::optional<NameIndex> original(std::in_place);
    for (int i = 0; i < 3000; ++i) {
        original->Add("phrase name number " + std::to_string(i), static_cast<std::uint64_t>(i));
    }
    NameIndex copy = *original;
    NameIndex assigned;
    assigned.Add("x", 1);
    assigned = copy;
    NameIndex moved = std::move(*original);
    original.reset();
    for (const NameIndex* index : {&copy, &assigned, &moved}) {
        ASSERT_EQ(index->size(), 3000u);
        EXPECT_EQ(index->at("phrase name number 2999"), 2999u);
        EXPECT_EQ(index->GetEntries()[1234].Name(), "phrase name number 1234");
        EXPECT_EQ(index->Find("x"), nullptr);
    }
    EXPECT_TRUE(moved.Add("after the move", 5));
    EXPECT_EQ(moved.at("after the move"), 5u);
}

} // namespace
