/*
 * Checks that AttributeArgumentList gives back the arguments it was built from, whether they are
 * read by iteration, by index or through at. A vector of plain arguments is the reference for the
 * values and positions. Further cases take the list through its Builder and through copies, moves
 * and assignments between empty, short and long lists.
 */
#include "syntax_tree/AST.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TONARC::AST::AttributeArgument;
using TONARC::AST::AttributeArgumentList;
using TONARC::AST::SourceLocation;

// The type of value picks the alternative that the literal holds, which is why callers spell out
// std::int32_t and std::string.
template <typename Value>
AttributeArgument Argument(std::optional<std::string> name, Value value, SourceLocation at,
                           SourceLocation literalAt) {
    AttributeArgument argument;
    argument.Name = std::move(name);
    argument.Value.Value = std::move(value);
    argument.Value.Location = literalAt;
    argument.Location = at;
    return argument;
}

// Compares field by field, so a failure names the part that differs.
void ExpectSame(const AttributeArgument& a, const AttributeArgument& b) {
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Value.Value, b.Value.Value);
    EXPECT_EQ(a.Value.Location, b.Value.Location);
    EXPECT_EQ(a.Location, b.Location);
}

constexpr std::uint32_t Max32 = std::numeric_limits<std::uint32_t>::max();

// Every kind of value, with and without a name, on the same line and on lines before and
// after, at the extremes of the values and the positions.
TEST(AttributeArgumentListTest, ReadsBackWhatItWasMadeFrom) {
    // Positions do not only grow: the fourth literal, at column 1, lies before its argument at
    // column 5, and lines drop from 3 to 2 and later from Max32 to 0. The explicit length of 20
    // keeps the text after the embedded zero, where a plain C string would end.
    const std::vector<AttributeArgument> arguments = {
        Argument(std::nullopt, std::int32_t{1}, {1, 10}, {1, 10}),
        Argument("value", std::int32_t{-1}, {1, 12}, {1, 20}),
        Argument(std::nullopt, std::numeric_limits<std::int32_t>::min(), {3, 0}, {4, 2}),
        Argument(std::nullopt, std::numeric_limits<std::int32_t>::max(), {2, 5}, {2, 1}),
        Argument("x", 2.5, {Max32, Max32}, {Max32, Max32}),
        Argument(std::nullopt, -0.0, {0, 0}, {Max32, 0}),
        Argument("", std::string("text with \0 and more", 20), {7, 7}, {7, 9}),
        Argument(std::string(300, 'n'), std::string(), {7, 3}, {8, 0}),
    };
    const AttributeArgumentList list(arguments);
    ASSERT_EQ(list.size(), arguments.size());
    std::size_t i = 0;
    for (const auto& argument : list) {
        // The checked at throws if iteration runs past the expected end; the count after the loop
        // catches one that stops early.
        ExpectSame(argument, arguments.at(i));
        ExpectSame(list[i], arguments[i]);
        ++i;
    }
    EXPECT_EQ(i, arguments.size());
    ExpectSame(list.at(7), arguments[7]);
    // Index 8 equals the size, so it is the first one out of range.
    EXPECT_THROW(list.at(8), std::out_of_range);

    const AttributeArgumentList copy = list;
    EXPECT_EQ(copy, list);
    // A list that lacks just the last argument must not compare equal to the full one.
    EXPECT_NE(copy, AttributeArgumentList(
                        std::vector<AttributeArgument>(arguments.begin(), arguments.end() - 1)));
}

TEST(AttributeArgumentListTest, EmptyShortAndLongListsCopyAndMove) {
    EXPECT_TRUE(AttributeArgumentList().empty());
    EXPECT_EQ(AttributeArgumentList().size(), 0u);
    EXPECT_EQ(AttributeArgumentList(), AttributeArgumentList(std::vector<AttributeArgument>{}));
    EXPECT_EQ(sizeof(AttributeArgumentList), 8u);

    // One small integer is held in place, many are not: both read back the same way.
    AttributeArgumentList::Builder builder;
    builder.Add(Argument(std::nullopt, std::int32_t{5}, {1, 3}, {1, 3}));
    // Finish leaves the builder empty, so the next list starts from nothing and ends up with 1000
    // arguments, not 1001.
    AttributeArgumentList shortList = builder.Finish();
    for (int i = 0; i < 1000; ++i) {
        builder.Add(Argument(std::nullopt, std::int32_t{i}, {1, std::uint64_t(2 * i)},
                             {1, std::uint64_t(2 * i)}));
    }
    AttributeArgumentList longList = builder.Finish();
    EXPECT_TRUE(builder.Finish().empty());
    EXPECT_EQ(shortList.size(), 1u);
    // Read after the builder has been used again, which must not disturb a list it has already
    // handed out.
    EXPECT_EQ(std::get<std::int32_t>(shortList[0].Value.Value), 5);
    ASSERT_EQ(longList.size(), 1000u);
    EXPECT_EQ(std::get<std::int32_t>(longList[999].Value.Value), 999);
    // Columns were set to 2 * i, so the last argument, with i = 999, sits at column 1998.
    EXPECT_EQ(longList[999].Location, (SourceLocation{1, 1998}));

    AttributeArgumentList assigned;
    assigned = longList;
    EXPECT_EQ(assigned, longList);
    AttributeArgumentList moved = std::move(longList);
    EXPECT_EQ(moved.size(), 1000u);
    // Replaces a thousand arguments with one, then that one with none, so assignment has to work
    // over a list that already has contents.
    moved = shortList;
    EXPECT_EQ(moved, shortList);
    moved = AttributeArgumentList();
    EXPECT_TRUE(moved.empty());
}

} // namespace
