#include "IRBuilder.h"

#include "ir_to_midi/IR2MIDICompiler.h"
#include "ir_to_midi/SortByTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TONARC::IR2MIDI::Testing {
namespace {

IR::BlockElement NoteAt(int time, int key, int duration, std::uint64_t line, std::uint64_t column) {
    return IR::Event{time, IR::Note{{key % 12, key / 12}, 72, duration, 100, {line, column}}};
}

// "+delta kind @line:column" per event, the kind as Describe gives it.
std::vector<std::string> WithOrigins(const MIDI::MIDITrack& track,
                                     const std::vector<Message::SourceLocation>& origins) {
    std::vector<std::string> lines = Describe(track);
    EXPECT_EQ(lines.size(), origins.size());
    for (std::size_t i = 0; i < lines.size() && i < origins.size(); ++i) {
        lines[i] +=
            " @" + std::to_string(origins[i].Line) + ":" + std::to_string(origins[i].Column);
    }
    return lines;
}

// Notes keep their positions through the sort (a nested block starts at the note-off of the
// note before it, so its note sorts before the earlier note's off), a block played twice
// gives its positions twice, commands give theirs to every event they place, also through an
// insert, and the end of a track has none.
TEST(OriginsTest, EveryEventOfTheFileHasTheSourceThatMadeIt) {
    ModuleBuilder b;
    const auto inner = b.AddBlock({NoteAt(0, 64, 100, 3, 7), Rest(100, 0)});
    const auto phrase = b.AddBlock({NoteAt(0, 60, 500, 2, 5), NoteAt(0, 67, 200, 2, 9),
                                    IR::BlockReference{inner}, Rest(400, 0)});
    b.AddComposition("Intro").Statements = {Command("tempo", {{120, {}}}, 8, 4)};
    b.AddComposition("Main").Statements = {Insert("Intro", 10),
                                           TrackList({Track(0, {phrase, phrase})}),
                                           Command("volume", {{0, {}}, {90, {}}}, 11, 4)};
    IR2MIDICompiler compiler(std::move(b.Module), nullptr);
    compiler.RecordOrigins();
    ASSERT_TRUE(compiler.Compile("Main"));
    ASSERT_EQ(compiler.GetOrigins().size(), 1u);
    EXPECT_EQ(WithOrigins(compiler.GetMIDI().Tracks[0], compiler.GetOrigins()[0]),
              (std::vector<std::string>{
                  "+0 meta 81 07 a1 20 @8:4", "+0 on 0 60 72 @2:5", "+0 on 0 67 72 @2:9",
                  "+200 off 0 67 100 @2:9", "+0 on 0 64 72 @3:7", "+100 off 0 64 100 @3:7",
                  "+200 off 0 60 100 @2:5", "+200 on 0 60 72 @2:5", "+0 on 0 67 72 @2:9",
                  "+200 off 0 67 100 @2:9", "+0 on 0 64 72 @3:7", "+100 off 0 64 100 @3:7",
                  "+200 off 0 60 100 @2:5", "+200 cc 0 7 90 @11:4", "+50 end @0:0"}));
}

TEST(OriginsTest, NothingIsRecordedUnlessAskedFor) {
    ModuleBuilder b;
    const auto phrase = b.AddBlock({NoteAt(0, 60, 500, 2, 5), Rest(500, 0)});
    b.AddComposition("Main").Statements = {TrackList({Track(0, {phrase})})};
    IR2MIDICompiler compiler(std::move(b.Module), nullptr);
    ASSERT_TRUE(compiler.Compile("Main"));
    EXPECT_TRUE(compiler.GetOrigins().empty());
}

TEST(OriginsTest, SortingMovesEachOriginWithItsEvent) {
    MIDI::MIDITrack track;
    track.Append(30, MIDI::NoteOnEvent{0, {0, 5}, 1});
    track.Append(10, MIDI::NoteOnEvent{0, {1, 5}, 2});
    track.Append(30, MIDI::NoteOnEvent{0, {2, 5}, 3});
    track.Append(20, MIDI::NoteOnEvent{0, {3, 5}, 4});
    std::vector<Message::SourceLocation> origins{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    std::vector<MIDI::TrackEvent>& events = track.Events;
    SortByTime(events, origins);
    std::vector<std::uint64_t> lines;
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(std::get<MIDI::NoteOnEvent>(track.Decode(events[i])).Velocity,
                  static_cast<int>(origins[i].Line));
        lines.push_back(origins[i].Line);
    }
    EXPECT_EQ(lines, (std::vector<std::uint64_t>{2, 4, 1, 3}));
}

} // namespace
} // namespace TONARC::IR2MIDI::Testing
