#include "ir/PackedVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

using TONARC::IR::PackedVector;

struct Value {
    Value(std::int32_t a, std::int32_t b) : A(a), B(b) {}
    std::int32_t A;
    std::int32_t B;
};

// Values pushed past every growth read back in order, also from copies, which are
// independent, and from moves, which leave the source empty.
TEST(PackedVectorTest, KeepsEveryValueThroughGrowthCopiesAndMoves) {
    PackedVector<Value> values;
    EXPECT_EQ(sizeof(values), 16u);
    for (std::int32_t i = 0; i < 1000; ++i) {
        values.emplace_back(i, -i);
    }
    ASSERT_EQ(values.size(), 1000u);
    EXPECT_GE(values.capacity(), values.size());

    PackedVector<Value> copy = values;
    copy[5] = Value{0, 0};
    copy.push_back(Value{1000, -1000});
    for (std::int32_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(values[i].A, i);
        ASSERT_EQ(values[i].B, -i);
    }
    EXPECT_EQ(copy.size(), 1001u);
    EXPECT_EQ(copy[1000].A, 1000);

    PackedVector<Value> moved = std::move(values);
    EXPECT_TRUE(values.empty()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved[999].B, -999);
    moved = copy;
    EXPECT_EQ(moved[5].A, 0);
    moved.clear();
    EXPECT_TRUE(moved.empty());
    moved.reserve(10);
    EXPECT_GE(moved.capacity(), 10u);
    EXPECT_TRUE(PackedVector<Value>(PackedVector<Value>()).empty());
}

} // namespace
