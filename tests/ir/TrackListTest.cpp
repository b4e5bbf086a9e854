/*
 * Fills IR modules by hand and checks that tracks, items and attributes come back from the list or
 * track they were given to. One module holds the rows of several lists, so the tests put filled
 * and empty neighbours side by side to show any row that leaks across. Filling goes in order: a
 * track is added to a list, then items to the track, and an item's attributes may be set before or
 * after the item itself. Reading goes through TracksOf, ItemsOf and AttributesOf, joined into
 * strings so that one comparison covers many rows.
 */
#include "ir/Commands.h"
#include "ir/IR.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace TONARC;

AST::AttributeList Named(const std::string& name) { return {AST::Attribute{name, {}, {1, 1}}}; }

// The first name stands for the whole list, which is enough because Named makes lists of one
// attribute; an empty list reads as "-".
std::string NameOf(const AST::AttributeList& attributes) {
    return attributes.empty() ? "-" : std::string(attributes.front().Name);
}

// Lists given tracks and items one after another each read back exactly theirs, also where a
// list or a track has none.
TEST(TrackListTest, EachListAndTrackReadsBackItsOwnRow) {
    IR::Module module;
    // The middle list gets no track and track 4 gets no item, so both must read as empty although
    // filled rows follow them in the module.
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

// Attributes of lists, tracks and items read back where they were given, items of several
// tracks each their own; a copy of the module keeps them when the original changes them, and
// clearing leaves none anywhere.
TEST(TrackListTest, AttributesReadBackWhereGivenAndCopiesAreDeep) {
    IR::Module module;
    IR::Composition& composition = module.Compositions.emplace_back();
    IR::TrackList* lists[2] = {&IR::AddTrackList(module, composition, {}), nullptr};
    IR::Track& plain = module.AddTrack(*lists[0], 0);
    module.AddItem(plain, 0);
    IR::Track& attributed = module.AddTrack(*lists[0], 1);
    module.SetAttributes(attributed, Named("t"));
    // Items 1 and 3 get their attributes just before they are added, so an index equal to the
    // number of items so far is accepted.
    for (std::uint32_t item = 0; item < 5; ++item) {
        if (item == 1 || item == 3) {
            module.SetAttributes(attributed, item, Named("i" + std::to_string(item)));
        }
        module.AddItem(attributed, item);
    }
    // Item 3 is the last one with attributes, so it can still be given others after item 4 was
    // added: j3 takes the place of i3.
    module.SetAttributes(attributed, 3, Named("j3"));
    lists[1] = &IR::AddTrackList(module, composition, {});
    IR::Track& later = module.AddTrack(*lists[1], 2);
    module.SetAttributes(later, 0, Named("k0"));
    module.AddItem(later, 0);
    module.SetAttributes(*lists[0], Named("l"));
    EXPECT_FALSE(module.HasAttributes(*lists[1]));
    EXPECT_FALSE(module.HasAttributes(plain));
    EXPECT_TRUE(module.HasAttributes(attributed, 3));
    EXPECT_FALSE(module.HasAttributes(attributed, 4));

    // The two list names are joined without a space, then each track of the first list gives its
    // name, a colon and one entry per item. The last entry is item 0 of the second list, here k0,
    // which shares its index with items of other tracks.
    auto read = [](const IR::Module& from) {
        const auto& first = from.Compositions.front().TrackLists[0];
        const auto& second = from.Compositions.front().TrackLists[1];
        std::string text = NameOf(from.AttributesOf(first)) + NameOf(from.AttributesOf(second));
        for (const auto& track : from.TracksOf(first)) {
            text += " " + NameOf(from.AttributesOf(track)) + ":";
            for (std::uint32_t item = 0; item < track.ItemCount; ++item) {
                text += " " + NameOf(from.AttributesOf(track, item));
            }
        }
        return text + " " + NameOf(from.AttributesOf(from.TracksOf(second)[0], 0));
    };
    EXPECT_EQ(read(module), "l- -: - t: - i1 - j3 - k0");

    const IR::Module copy = module;
    module.SetAttributes(*lists[0], Named("m"));
    // An empty list takes the attributes away, even for item 1, which lies before the attributed
    // item 3.
    module.SetAttributes(attributed, 1, {});
    module.SetAttributes(attributed, {});
    EXPECT_EQ(read(module), "m- -: - -: - - - j3 - k0");
    EXPECT_EQ(read(copy), "l- -: - t: - i1 - j3 - k0");

    module.ClearTrackAttributes();
    EXPECT_EQ(read(module), "-- -: - -: - - - - - -");
    EXPECT_FALSE(module.HasAttributes(*lists[0]));
    EXPECT_TRUE(module.StoredAttributes.empty());
    EXPECT_TRUE(module.ItemAttributes.empty());
}

// Items are given attributes in their order; an item passed over gets none afterwards.
TEST(TrackListTest, AnItemBeforeTheLastAttributedOneTakesNoNewAttributes) {
    IR::Module module;
    IR::TrackList list;
    IR::Track& track = module.AddTrack(list, 0);
    module.AddItem(track, 0);
    module.AddItem(track, 0);
    module.SetAttributes(track, 1, Named("a"));
    // Item 1 already has attributes, so item 0 has been passed over and a new one throws; the
    // empty list below asks for nothing new and is accepted.
    EXPECT_THROW(module.SetAttributes(track, 0, Named("b")), std::logic_error);
    module.SetAttributes(track, 0, {});
    EXPECT_EQ(NameOf(module.AttributesOf(track, 0)), "-");
    EXPECT_EQ(NameOf(module.AttributesOf(track, 1)), "a");
}

} // namespace
