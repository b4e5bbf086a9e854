#include "events/Listing.h"

#include <gtest/gtest.h>

#include <sstream>

namespace TONARC::Events {
namespace {

// Columns are as wide as their widest cell, numbers right-aligned; a note-on shows the length
// to its note-off and the note value when it is one; positions count characters; bars follow
// the meter on the first track; every track has its own heading.
TEST(ListingTest, EventsAreListedInAlignedColumns) {
    const std::string text = "phrase \xC3\x89 { Cs/4. D; }\n";
    const SourceMapping::ColumnCounter columns(text);
    const std::vector<PlacedTrack> tracks{
        {{0, MIDI::MetaEvent{static_cast<MIDI::MetaEventType>(0x58), {3, 2, 24, 8}}, {}},
         {0, MIDI::NoteOnEvent{0, {1, 5}, 72}, {1, 12}},
         {1440, MIDI::NoteOffEvent{0, {1, 5}, 100}, {1, 12}},
         {2880, MIDI::NoteOnEvent{0, {2, 5}, 104}, {1, 17}},
         {12000, MIDI::NoteOffEvent{0, {2, 5}, 100}, {1, 17}},
         {12050, MIDI::MetaEvent{MIDI::MetaEventType::EndOfTrack, {}}, {}}},
        {{50, MIDI::MetaEvent{MIDI::MetaEventType::EndOfTrack, {}}, {}}}};
    std::ostringstream out;
    WriteListing(out, tracks, 960, "s\xC3\xA9.txt", columns);
    EXPECT_EQ(out.str(),
              "track 0\n"
              " tick  bar:beat:tick  event              velocity  length     source\n"
              "    0  1:1:0          meter 3/4                               -\n"
              "    0  1:1:0          note-on Cs5 (61)         72  1440 1/4.  s\xC3\xA9.txt:1:12\n"
              " 1440  1:2:480        note-off Cs5 (61)       100             s\xC3\xA9.txt:1:12\n"
              " 2880  2:1:0          note-on D5 (62)         104  9120       s\xC3\xA9.txt:1:17\n"
              "12000  5:1:480        note-off D5 (62)        100             s\xC3\xA9.txt:1:17\n"
              "12050  5:1:530        end of track                            -\n"
              "\n"
              "track 1\n"
              " tick  bar:beat:tick  event              velocity  length     source\n"
              "   50  1:1:50         end of track                            -\n");
}

} // namespace
} // namespace TONARC::Events
