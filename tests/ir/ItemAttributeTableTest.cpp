#include "ir/ItemAttributeTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using TONARC::IR::AttributeStore;
using TONARC::IR::ItemAttributeTable;

// Every item asked for in order, backwards and by jumps finds exactly the entries set, at the
// first and last items and between them.
TEST(ItemAttributeTableTest, FindsExactlyTheItemsGivenAttributes) {
    for (const std::uint32_t entries : {0u, 1u, 2u, 3u, 5000u}) {
        SCOPED_TRACE(entries);
        ItemAttributeTable table;
        std::vector<AttributeStore::Handle> expected(3 * entries + 2, AttributeStore::None);
        for (std::uint32_t i = 0; i < entries; ++i) {
            // Items 0, 4, 7, 10, ...: the first item, runs of neighbours and gaps.
            const std::uint32_t item = i == 0 ? 0 : 3 * i + 1;
            table.Set(item, 100 + i);
            expected[item] = 100 + i;
        }
        EXPECT_EQ(table.empty(), entries == 0);
        const auto items = static_cast<std::uint32_t>(expected.size());
        for (std::uint32_t item = 0; item < items; ++item) {
            ASSERT_EQ(table.Find(item), expected[item]) << item;
        }
        for (std::uint32_t item = items; item-- > 0;) {
            ASSERT_EQ(table.Find(item), expected[item]) << item;
        }
        for (std::uint32_t step = 0; step < items; ++step) {
            const std::uint32_t item = (step * 7919u) % items;
            ASSERT_EQ(table.Find(item), expected[item]) << item;
        }
        EXPECT_EQ(table.Find(0xFFFFFFFFu), AttributeStore::None);
    }
}

// An item given attributes before takes new ones or none; the last one and any after it take
// any; an item between them takes none, and no attributes.
TEST(ItemAttributeTableTest, ItemsAreGivenAttributesInOrder) {
    ItemAttributeTable table;
    table.Set(2, 1);
    table.Set(5, 2);
    table.Set(5, 3);
    table.Set(2, AttributeStore::None);
    table.Set(3, AttributeStore::None);
    table.Set(9, AttributeStore::None);
    EXPECT_THROW(table.Set(4, 4), std::logic_error);
    EXPECT_EQ(table.Find(2), AttributeStore::None);
    EXPECT_EQ(table.Find(5), 3u);
    EXPECT_EQ(table.Find(9), AttributeStore::None);
    table.Set(7, 5);
    EXPECT_EQ(table.Find(7), 5u);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.Find(5), AttributeStore::None);
}

} // namespace
