#include "syntax_tree/AST.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using TONARC::AST::Attribute;
using TONARC::AST::AttributeArgument;
using TONARC::AST::AttributeArgumentList;
using TONARC::AST::AttributeList;
using TONARC::AST::Literal;
using TONARC::AST::SourceLocation;

AttributeArgumentList Arguments(std::int32_t value, SourceLocation at) {
    AttributeArgument argument;
    argument.Value = Literal{value, at};
    argument.Location = at;
    return AttributeArgumentList(std::vector<AttributeArgument>{argument});
}

// Attributes as a source makes them: runs of a few at the position of their "[", most lists on
// the line of the list before, some on a later line and now and then an earlier one (as lists
// appended out of order are); a handful of names, some long, some with arguments, and now and
// then a new name or argument, so that a long list outgrows the names it searches in turn, the
// index it finds them through and the most names it numbers.
Attribute Nth(std::size_t i) {
    const std::size_t list = i / 3;
    const std::uint32_t line =
        static_cast<std::uint32_t>(1 + list / 10 - (list % 50 == 49 ? 3 : 0));
    const SourceLocation at{line, (list * 7) % 1000 + (list % 13 == 0 ? 300000 : 0)};
    std::string name =
        i % 5 == 4 ? "a long name " + std::to_string(i % 3) : "a" + std::to_string(i % 7);
    if (i % 89 == 0 || i % 97 == 0) {
        name = (i % 89 == 0 ? "a distinct long name " : "n") + std::to_string(i);
    }
    if (i % 11 == 0) {
        return {name, Arguments(static_cast<std::int32_t>(i % 4 == 0 ? i : 1), at), at};
    }
    return {name, {}, at};
}

// Short lists hold their attributes as they are, longer ones pack them; the longest cross the
// first chunk of packed bytes and the fixed ones after it.
TEST(AttributeListTest, KeepsEveryAttributeInOrder) {
    for (const std::size_t count : {0u, 1u, 2u, 3u, 15u, 16u, 17u, 18u, 100u, 70000u, 300000u}) {
        AttributeList list;
        for (std::size_t i = 0; i < count; ++i) {
            list.push_back(Nth(i));
        }
        ASSERT_EQ(list.size(), count);
        EXPECT_EQ(list.empty(), count == 0);
        std::size_t i = 0;
        for (const auto& attribute : list) {
            ASSERT_EQ(attribute, Nth(i)) << count << " at " << i;
            ++i;
        }
        EXPECT_EQ(i, count);
        if (count != 0) {
            EXPECT_EQ(list.front(), Nth(0));
            EXPECT_EQ(list.back(), Nth(count - 1));
            EXPECT_EQ(list.at(count - 1), Nth(count - 1));
            EXPECT_EQ(list[count / 2], Nth(count / 2));
        }
        EXPECT_THROW(list.at(count), std::out_of_range);
    }
}

TEST(AttributeListTest, ListsOfEqualAttributesAreEqual) {
    AttributeList a;
    AttributeList b;
    for (std::size_t i = 0; i < 40; ++i) {
        a.push_back(Nth(i));
        b.push_back(Nth(i));
    }
    EXPECT_EQ(a, b);
    a.push_back(Nth(40));
    b.push_back(Nth(41));
    EXPECT_NE(a, b);
    // The same name with other arguments, or at another position, is another attribute.
    const SourceLocation at{1, 1};
    EXPECT_NE((AttributeList{{"v", Arguments(1, at), at}}),
              (AttributeList{{"v", Arguments(2, at), at}}));
    EXPECT_NE((AttributeList{{"v", {}, at}}), (AttributeList{{"v", {}, {1, 2}}}));
}

TEST(AttributeListTest, CopiesShareUntilOneIsChanged) {
    for (const std::size_t count : {1u, 40u}) {
        AttributeList original;
        for (std::size_t i = 0; i < count; ++i) {
            original.push_back(Nth(i));
        }
        AttributeList copy = original;
        EXPECT_TRUE(copy.SharesWith(original));
        EXPECT_EQ(copy, original);

        copy.push_back(Nth(count));
        EXPECT_FALSE(copy.SharesWith(original));
        EXPECT_EQ(original.size(), count);
        EXPECT_EQ(original.back(), Nth(count - 1));
        EXPECT_EQ(copy.back(), Nth(count));
        EXPECT_NE(copy, original);

        AttributeList assigned;
        assigned = copy;
        copy.clear();
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(assigned.size(), count + 1);
        assigned.push_back(Nth(count + 1));
        EXPECT_EQ(assigned.size(), count + 2);

        AttributeList moved = std::move(original);
        EXPECT_EQ(moved.size(), count);
        assigned = std::move(moved);
        EXPECT_EQ(assigned.size(), count);
    }
}

TEST(AttributeListTest, AppendTakesAWholeListIntoAnEmptyOne) {
    AttributeList parts{Nth(0), Nth(1)};
    const AttributeList kept = parts;
    AttributeList list;
    list.Append(std::move(parts));
    EXPECT_TRUE(list.SharesWith(kept));
    list.Append(AttributeList(std::vector<Attribute>{Nth(2)}));
    list.Append(AttributeList());
    EXPECT_EQ(list, (AttributeList{Nth(0), Nth(1), Nth(2)}));

    // A list appended to one it shares with is read before anything changes, held or packed.
    for (std::size_t round = 0; round < 4; ++round) {
        AttributeList same = list;
        list.Append(std::move(same));
    }
    ASSERT_EQ(list.size(), 48u);
    std::size_t i = 0;
    for (const auto& attribute : list) {
        EXPECT_EQ(attribute, Nth(i % 3)) << i;
        ++i;
    }
}

} // namespace
