#include "ir/PackedVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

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

// Values moved into memory the vector does not own read back the same; growing, reserving
// and copying then leave that memory as it was, and the vector frees only its own.
TEST(PackedVectorTest, ValuesInMemoryNotItsOwnMoveBackToTheHeapToGrow) {
    for (std::int32_t count = 1; count <= 5; ++count) {
        PackedVector<Value> values;
        for (std::int32_t i = 0; i < count; ++i) {
            values.emplace_back(i, -i);
        }
        std::vector<Value> elsewhere(static_cast<std::size_t>(count), Value{99, 99});
        values.MoveInto(elsewhere.data());
        EXPECT_EQ(values.data(), elsewhere.data());
        EXPECT_EQ(values.capacity(), 0u);
        values.reserve(static_cast<std::size_t>(count)); // no room wanted beyond the values
        EXPECT_EQ(values.data(), elsewhere.data());

        PackedVector<Value> copy = values;
        EXPECT_NE(copy.data(), elsewhere.data());
        values.emplace_back(count, -count);
        EXPECT_NE(values.data(), elsewhere.data());
        ASSERT_EQ(values.size(), static_cast<std::size_t>(count) + 1);
        for (std::int32_t i = 0; i <= count; ++i) {
            EXPECT_EQ(values[i].A, i);
            EXPECT_EQ(values[i].B, -i);
        }
        values[0] = Value{7, 7};
        EXPECT_EQ(elsewhere[0].A, 0); // the vector no longer writes there
        EXPECT_EQ(copy.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(copy[count - 1].A, count - 1);
    }
}

} // namespace
