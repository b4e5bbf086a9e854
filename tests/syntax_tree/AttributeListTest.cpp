#include "syntax_tree/AST.h"

#include <gtest/gtest.h>

#include <optional>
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

using Value = decltype(Literal::Value);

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

// An argument list of one argument of each kind, at the attribute's position or after it.
AttributeArgumentList ArgumentsOf(Value value, SourceLocation at,
                                  std::optional<std::string> name = std::nullopt) {
    AttributeArgument argument;
    argument.Name = std::move(name);
    argument.Value = Literal{std::move(value), {at.Line, at.Column + 3}};
    argument.Location = at;
    return AttributeArgumentList(std::vector<AttributeArgument>{argument});
}

std::vector<Attribute> Times(std::size_t count, const Attribute& attribute) {
    return std::vector<Attribute>(count, attribute);
}

std::vector<Attribute> Joined(std::vector<std::vector<Attribute>> parts) {
    std::vector<Attribute> all;
    for (auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::vector<Attribute> Read(const AttributeList& list) {
    std::vector<Attribute> read;
    for (const auto& attribute : list) {
        read.push_back(attribute);
    }
    return read;
}

struct RoundTripCase {
    const char* What;
    std::vector<Attribute> Attributes;
};

// What a short list writes as few bytes as it can: runs of one attribute at one position, names
// held in place or not, arguments of each kind, positions from the first to the last a source
// can have; and the same past the short form, which the seventeenth attribute ends.
std::vector<RoundTripCase> RoundTripCases() {
    const SourceLocation at{3, 9};
    const SourceLocation far{0xFFFFFFFFu, 0xFFFFFFFFu};
    const Attribute mute{"mute", {}, at};
    const Attribute velocity{"velocity", Arguments(64, at), at};
    std::vector<Attribute> distinct;
    for (const char* name : {"a", "bb", "ccc", "dddd", "eeeeeee", "transpose", "", "a long name"}) {
        distinct.push_back({name, {}, at});
    }
    const std::vector<Attribute> kinds = {
        {"v", ArgumentsOf(-123456, at), at},
        {"v", ArgumentsOf(2.5, at), at},
        {"v", ArgumentsOf(std::string("a string longer than a word"), at), at},
        {"v", ArgumentsOf(std::string("up"), at, "direction"), at},
        {"v", ArgumentsOf(7, at, std::string("a named argument with a long name")), at},
    };
    const std::vector<Attribute> positions = {
        {"p", {}, {0, 0}},           {"p", {}, far},
        {"p", {}, {0xFFFFFFFFu, 0}}, {"p", {}, {0, 0xFFFFFFFFu}},
        {"p", {}, {1, 1}},           {"p", {}, {1, 0xFFFFFFFEu}},
        {"p", {}, {1, 1}},           {"q", {}, {0x80000000u, 5}},
        {"q", {}, {2, 5}},
    };
    return {
        {"one", {mute}},
        {"one far", {{"mute", {}, far}}},
        {"two alike", Times(2, mute)},
        {"a run of sixteen", Times(16, mute)},
        {"a run of seventeen", Times(17, mute)},
        {"runs broken by other names and positions", Joined({Times(9, mute),
                                                             {{"mute", {}, {3, 10}}},
                                                             Times(3, {"mute", {}, {3, 10}}),
                                                             {{"solo", {}, {3, 10}}},
                                                             Times(2, {"mute", {}, {3, 10}})})},
        {"a run after one with arguments", Joined({{velocity}, Times(8, {"velocity", {}, at})})},
        {"names that change", distinct},
        {"names that change and come back", Joined({distinct, distinct})},
        {"arguments of each kind", kinds},
        {"equal arguments are no run", Times(3, velocity)},
        {"positions", positions},
        {"sixteen mixed", Joined({distinct, kinds, {velocity, mute, mute}})},
        {"seventeen mixed", Joined({distinct, kinds, {velocity, mute, mute, mute}})},
        {"forty mixed", Joined({distinct, kinds, positions, Times(7, mute), distinct, {velocity}})},
    };
}

TEST(AttributeListTest, ShortAndLongListsReadBackWhatWasPut) {
    for (const auto& c : RoundTripCases()) {
        SCOPED_TRACE(c.What);
        const std::vector<Attribute>& attributes = c.Attributes;
        AttributeList list;
        for (const auto& attribute : attributes) {
            list.push_back(attribute);
        }
        ASSERT_EQ(list.size(), attributes.size());
        EXPECT_EQ(Read(list), attributes);
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            EXPECT_EQ(list[i], attributes[i]) << i;
        }
        EXPECT_EQ(list.front(), attributes.front());
        EXPECT_EQ(list.back(), attributes.back());
        EXPECT_THROW(list.at(attributes.size()), std::out_of_range);
        EXPECT_EQ(list, AttributeList(attributes));

        // As the parser puts them: the builder knows where the list ends, and starts over.
        AttributeList::Builder builder;
        for (const auto& attribute : attributes) {
            builder.Add(attribute);
        }
        const AttributeList built = builder.Finish();
        EXPECT_EQ(Read(built), attributes);
        EXPECT_EQ(built, list);
        builder.Add(attributes.back());
        EXPECT_EQ(Read(builder.Finish()), std::vector<Attribute>{attributes.back()});
    }
}

// However a list is put together, from "[...]" lists appended one after another or from a copy
// grown apart, it equals the list of the same attributes pushed one by one, and no other.
TEST(AttributeListTest, ListsOfTheSameAttributesAreEqualHoweverBuilt) {
    for (const auto& c : RoundTripCases()) {
        SCOPED_TRACE(c.What);
        const std::vector<Attribute>& attributes = c.Attributes;
        const AttributeList whole(attributes);
        for (std::size_t split = 0; split <= attributes.size(); ++split) {
            AttributeList list(
                std::vector<Attribute>(attributes.begin(), attributes.begin() + split));
            list.Append(AttributeList(
                std::vector<Attribute>(attributes.begin() + split, attributes.end())));
            EXPECT_EQ(list, whole) << split;
            EXPECT_EQ(Read(list), attributes) << split;

            AttributeList grown(
                std::vector<Attribute>(attributes.begin(), attributes.begin() + split));
            const AttributeList kept = grown;
            for (std::size_t i = split; i < attributes.size(); ++i) {
                grown.push_back(attributes[i]);
            }
            EXPECT_EQ(grown, whole) << split;
            EXPECT_EQ(Read(kept),
                      std::vector<Attribute>(attributes.begin(), attributes.begin() + split));
        }
        std::vector<Attribute> other = attributes;
        other.back().Location.Column ^= 1;
        EXPECT_NE(AttributeList(other), whole);
        other = attributes;
        other.front().Name = other.front().Name == "x" ? "y" : "x";
        EXPECT_NE(AttributeList(other), whole);
        other = attributes;
        other.back().Arguments = Arguments(99, other.back().Location);
        EXPECT_NE(AttributeList(other), whole);
        other.pop_back();
        EXPECT_NE(AttributeList(other), whole);
    }
}

// A run grows in the bytes it shares with its copies only once it has them to itself.
TEST(AttributeListTest, ARunGrownInACopyLeavesTheOriginal) {
    const Attribute mute{"mute", {}, {1, 2}};
    for (const std::size_t count : {1u, 2u, 7u, 8u, 15u, 16u}) {
        SCOPED_TRACE(count);
        AttributeList original(Times(count, mute));
        AttributeList copy = original;
        copy.push_back(mute);
        EXPECT_FALSE(copy.SharesWith(original));
        EXPECT_EQ(Read(original), Times(count, mute));
        EXPECT_EQ(Read(copy), Times(count + 1, mute));
        AttributeList other = copy;
        other.push_back({"solo", {}, {1, 2}});
        EXPECT_EQ(Read(copy), Times(count + 1, mute));
        EXPECT_EQ(other.back(), (Attribute{"solo", {}, {1, 2}}));
    }
}

// Long lists before short ones, short before long: every order reads back.
TEST(AttributeListTest, AppendsShortAndLongListsOntoEachOther) {
    const Attribute mute{"mute", {}, {1, 2}};
    const std::vector<Attribute> shortOne = {{"a", {}, {1, 1}}, mute, mute};
    std::vector<Attribute> longOne;
    for (std::size_t i = 0; i < 20; ++i) {
        longOne.push_back(Nth(i));
    }
    const std::vector<std::vector<Attribute>> parts = {shortOne, longOne, {}, shortOne};
    for (const auto& first : parts) {
        for (const auto& second : parts) {
            AttributeList list(first);
            list.Append(AttributeList(second));
            EXPECT_EQ(Read(list), Joined({first, second}));
            EXPECT_EQ(list, AttributeList(Joined({first, second})));
        }
    }
}

// Lists of every length keep their attributes; the longest cross the first chunk of packed bytes
// and the fixed ones after it.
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
