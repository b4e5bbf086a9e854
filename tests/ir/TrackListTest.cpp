#include "ir/IR.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TONARC;

AST::AttributeList Named(const std::string& name) { return {AST::Attribute{name, {}, {1, 1}}}; }

std::string NameOf(const AST::AttributeList& attributes) {
    return attributes.empty() ? "-" : std::string(attributes.front().Name);
}

// Lists given tracks and items one after another each read back exactly theirs, also where a
// list or a track has none.
TEST(TrackListTest, EachListAndTrackReadsBackItsOwnRow) {
    IR::Module module;
    IR::TrackList lists[3];
    IR::Track& first = module.AddTrack(lists[0], 3);
    module.AddItem(first, 7);
    module.AddItem(first, 8);
    module.AddTrack(lists[0], 4);
    IR::Track& later = module.AddTrack(lists[2], 5);
    module.AddItem(later, 9);

    std::vector<std::string> read;
    for (const auto& list : lists) {
        std::string text;
        for (const auto& track : module.TracksOf(list)) {
            text += std::to_string(track.Number) + ":";
            for (const auto& item : module.ItemsOf(track)) {
                text += " " + std::to_string(item.BlockID);
            }
            text += ";";
        }
        read.push_back(text);
    }
    EXPECT_EQ(read, (std::vector<std::string>{"3: 7 8;4:;", "", "5: 9;"}));
    EXPECT_EQ(module.TracksOf(lists[0]).back().Number, 4u);
}

// Attributes of the list, of a track and of items given in any order read back where they
// were given; a copy of the list keeps them when the original changes them (the tracks, which
// the module holds, are shared), and clearing leaves none anywhere.
TEST(TrackListTest, AttributesReadBackWhereGivenAndCopiesAreDeep) {
    IR::Module module;
    IR::TrackList list;
    IR::Track& plain = module.AddTrack(list, 0);
    IR::Track& attributed = module.AddTrack(list, 1);
    EXPECT_FALSE(list.HasAttributes());
    list.SetAttributes(Named("l"));
    list.SetAttributes(attributed, Named("t"));
    list.SetAttributes(attributed, 3, Named("i3"));
    list.SetAttributes(attributed, 1, Named("i1"));
    list.SetAttributes(attributed, 3, Named("j3"));

    auto read = [&](const IR::TrackList& from) {
        std::string text = NameOf(from.Attributes()) + " " + NameOf(from.AttributesOf(plain)) +
                           NameOf(from.AttributesOf(plain, 0)) + " " +
                           NameOf(from.AttributesOf(attributed));
        for (std::uint32_t item = 0; item < 5; ++item) {
            text += " " + NameOf(from.AttributesOf(attributed, item));
        }
        return text;
    };
    EXPECT_EQ(read(list), "l -- t - i1 - j3 -");

    const IR::TrackList copy = list;
    list.SetAttributes(Named("m"));
    list.SetAttributes(attributed, 1, {});
    EXPECT_EQ(read(list), "m -- t - - - j3 -");
    EXPECT_EQ(read(copy), "l -- t - i1 - j3 -");

    list.ClearAttributes(module.TracksOf(list));
    EXPECT_FALSE(list.HasAttributes());
    EXPECT_EQ(read(list), "- -- - - - - - -");
    EXPECT_EQ(attributed.AttributesIndex, 0u);
}

} // namespace
