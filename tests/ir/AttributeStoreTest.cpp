#include "ir/AttributeStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using TONARC::AST::Attribute;
using TONARC::AST::AttributeArgument;
using TONARC::AST::AttributeArgumentList;
using TONARC::AST::AttributeList;
using TONARC::AST::Literal;
using TONARC::AST::SourceLocation;
using TONARC::IR::AttributeStore;

constexpr std::uint32_t Most = 0xFFFFFFFFu;

AttributeArgumentList Arguments(std::vector<AttributeArgument> arguments) {
    return AttributeArgumentList(arguments);
}

AttributeArgument Argument(Literal value, SourceLocation at) {
    AttributeArgument argument;
    argument.Value = std::move(value);
    argument.Location = at;
    return argument;
}

// A list of count attributes on one name and position, as "[mute,mute,...]" makes.
AttributeList Repeated(const std::string& name, std::size_t count, SourceLocation at) {
    AttributeList list;
    for (std::size_t i = 0; i < count; ++i) {
        list.push_back({name, {}, at});
    }
    return list;
}

// Lists as sources give them: none, one attribute, several names at one "[", runs on one line
// and across lines, positions at both ends of their range, arguments of every kind, names
// short and long.
std::vector<AttributeList> Lists() {
    AttributeArgument named = Argument({std::string("text"), {3, 9}}, {3, 4});
    named.Name = "key";
    return {
        {},
        {{"mute", {}, {1, 7}}},
        {{"mute", {}, {0, 0}}},
        {{"mute", {}, {Most, Most}}},
        {{"velocity", Arguments({Argument({100, {2, 10}}, {2, 10})}), {2, 1}},
         {"transpose", Arguments({Argument({-12, {2, 30}}, {2, 30})}), {2, 1}},
         {"mute", {}, {2, 1}}},
        {{"a very long attribute name",
          Arguments({named, Argument({2.5, {3, 20}}, {3, 20})}),
          {3, 1}},
         {"mute", {}, {3, 40}},
         {"mute", {}, {2, 5}},
         {"mute", {}, {Most, 0}},
         {"mute", {}, {Most, Most}},
         {"mute", {}, {Most, 3}},
         {"x", {}, {1, Most}}},
        Repeated("mute", 1000, {5, 5}),
    };
}

TEST(AttributeStoreTest, ListsReadBackAsTheyWereAdded) {
    AttributeStore store;
    const std::vector<AttributeList> lists = Lists();
    std::vector<AttributeStore::Handle> handles;
    for (const AttributeList& list : lists) {
        handles.push_back(store.Add(list));
    }
    EXPECT_EQ(handles[0], AttributeStore::None);
    for (std::size_t i = 1; i < lists.size(); ++i) {
        EXPECT_NE(handles[i], AttributeStore::None) << i;
    }
    const AttributeStore copy = store;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.Read(handles[i]), lists[i]);
        EXPECT_EQ(copy.Read(handles[i]), lists[i]);
    }
    EXPECT_TRUE(store.Read(AttributeStore::None).empty());
}

// The first names are numbered, and a name met after every number is taken is kept as its
// text: both read back, also a numbered name met again after them.
TEST(AttributeStoreTest, NamesBeyondTheNumberedOnesReadBack) {
    AttributeStore store;
    std::vector<AttributeStore::Handle> handles;
    const std::size_t count = 5000;
    auto nameOf = [](std::size_t i) {
        return (i % 2 == 0 ? "n" : "a long name ") + std::to_string(i);
    };
    for (std::size_t i = 0; i < count; ++i) {
        handles.push_back(store.Add({{nameOf(i), {}, {1, i}}, {nameOf(0), {}, {1, i}}}));
    }
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(store.Read(handles[i]),
                  AttributeList({{nameOf(i), {}, {1, i}}, {nameOf(0), {}, {1, i}}}))
            << i;
    }
}

// A list of one attribute of a name met before takes a few bytes, and each attribute at the
// position of the one before it one more.
TEST(AttributeStoreTest, ListsTakeAFewBytes) {
    AttributeStore store;
    store.Add({{"mute", {}, {1, 7}}});
    const std::size_t first = store.size();
    store.Add({{"mute", {}, {300, 100000}}});
    EXPECT_LE(store.size() - first, 6u);
    const std::size_t before = store.size();
    store.Add(Repeated("mute", 1000, {1, 1}));
    EXPECT_LE(store.size() - before, 1003u);
}

TEST(AttributeStoreTest, ClearDropsEveryList) {
    AttributeStore store;
    EXPECT_TRUE(store.empty());
    store.Add({{"mute", {}, {1, 1}}});
    EXPECT_FALSE(store.empty());
    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.size(), 0u);
    const AttributeStore::Handle again = store.Add({{"velocity", {}, {2, 2}}});
    EXPECT_EQ(store.Read(again), AttributeList({{"velocity", {}, {2, 2}}}));
}

} // namespace
