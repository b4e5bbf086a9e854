#include "source_map/ColumnCounter.h"

#include <gtest/gtest.h>

namespace TONARC::SourceMapping {
namespace {

// Byte columns from 0 become character columns from 1: a tab is one character, and so is a
// letter of two or three bytes.
TEST(ColumnCounterTest, ColumnsCountCharactersFromOne) {
    const std::string text = "C D;\n\t// \xC3\xA9t\xC3\xA9 \xE2\x99\xAF\n  E;";
    const ColumnCounter columns(text);
    const std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> Cases[] = {
        {1, 0, 1},  {1, 2, 3},   {2, 0, 1}, {2, 1, 2},  {2, 4, 5}, {2, 6, 6}, {2, 9, 8},
        {2, 10, 9}, {2, 13, 10}, {3, 2, 3}, {3, 9, 10}, {4, 3, 4}, {0, 0, 1}};
    for (const auto& [line, byte, character] : Cases) {
        EXPECT_EQ(columns.CharacterColumn({line, byte}), character) << line << ":" << byte;
    }
}

} // namespace
} // namespace TONARC::SourceMapping
