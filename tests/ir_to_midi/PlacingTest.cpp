#include "IRBuilder.h"

#include "ir_to_midi/IR2MIDICompiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TONARC::IR2MIDI::Testing {
namespace {

using Lines = std::vector<std::string>;

// A small generator, so that every run places the same varied blocks.
class Numbers {
  public:
    std::uint32_t Next(std::uint32_t bound) {
        State = State * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(State >> 33) % bound;
    }

  private:
    std::uint64_t State = 12345;
};

// A note whose name may lie outside 0..11 (B sharp as name 12 of the octave below, say): its
// event keeps that name and octave.
IR::BlockElement SpelledNote(int time, int name, int octave, int duration, int on, int off) {
    return IR::Event{time, IR::Note{{name, octave}, on, duration, off, {}}};
}

struct Expected {
    std::int64_t Time;
    std::string Text;
};

// One event as the one-by-one placing of a note makes it, with the name and octave it holds.
std::string Describe(bool on, std::uint32_t channel, const MIDI::NoteNumber& number, int velocity) {
    return std::string(on ? "on " : "off ") + std::to_string(channel) + " " +
           std::to_string(number.Name) + "/" + std::to_string(number.Octave) + " " +
           std::to_string(velocity);
}

std::string Describe(const MIDI::MIDIEvent& event) {
    if (const auto* on = std::get_if<MIDI::NoteOnEvent>(&event)) {
        return Describe(true, static_cast<std::uint32_t>(on->Channel), on->Note, on->Velocity);
    }
    const auto& off = std::get<MIDI::NoteOffEvent>(event);
    return Describe(false, static_cast<std::uint32_t>(off.Channel), off.Note, off.Velocity);
}

// What a track that plays the blocks one after another holds: each note's two events where the
// block's start and its time put them, in a stable order of time, as deltas.
Lines ExpectedTrack(const std::vector<std::vector<IR::BlockElement>>& blocks,
                    std::uint32_t channel) {
    std::vector<Expected> events;
    std::int64_t end = 0;
    for (const auto& block : blocks) {
        const std::int64_t base = end;
        for (const auto& element : block) {
            const auto& event = std::get<IR::Event>(element);
            if (const auto* note = std::get_if<IR::Note>(&event.Value)) {
                events.push_back(
                    {base + event.Time, Describe(true, channel, note->Number, note->OnVelocity)});
                end = base + event.Time + note->Duration;
                events.push_back({end, Describe(false, channel, note->Number, note->OffVelocity)});
            } else {
                end = base + event.Time + std::get<IR::Rest>(event.Value).Duration;
            }
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Expected& a, const Expected& b) { return a.Time < b.Time; });
    Lines lines;
    std::int64_t previous = 0;
    for (const auto& event : events) {
        lines.push_back("+" + std::to_string(event.Time - previous) + " " + event.Text);
        previous = event.Time;
    }
    lines.push_back("+50 end");
    return lines;
}

Lines PlacedTrack(std::vector<std::vector<IR::BlockElement>> blocks, std::uint32_t trackNumber) {
    ModuleBuilder b;
    std::vector<IR::Index> ids;
    for (auto& block : blocks) {
        ids.push_back(b.AddBlock(std::move(block)));
    }
    b.AddComposition("Main").Statements = {TrackList({Track(trackNumber, ids)})};
    IR2MIDICompiler compiler(std::move(b.Module), [](const Message::MessageItem& item) {
        ADD_FAILURE() << Testing::Describe(item);
        return true;
    });
    EXPECT_TRUE(compiler.Compile("Main"));
    const MIDI::MIDITrack& track = compiler.GetMIDI().Tracks.at(trackNumber);
    Lines lines;
    for (std::size_t i = 0; i + 1 < track.Events.size(); ++i) {
        lines.push_back("+" + std::to_string(track.Events[i].Time) + " " +
                        Describe(track.Decode(track.Events[i])));
    }
    lines.push_back(Testing::Describe(track).back());
    return lines;
}

// Long blocks of notes and rests, in order or laid over each other, with names inside and
// outside 0..11: on a track that is a MIDI channel and on tracks that are not, each event
// is what placing the notes one by one gives.
TEST(PlacingTest, BlocksOfNotesAndRestsGiveTheEventsOfEachNote) {
    Numbers numbers;
    for (const bool inOrder : {true, false}) {
        std::vector<std::vector<IR::BlockElement>> blocks(3);
        for (auto& block : blocks) {
            int time = 0;
            for (int i = 0; i < 700; ++i) {
                if (numbers.Next(9) == 0) {
                    block.push_back(Rest(time, static_cast<int>(numbers.Next(500))));
                    continue;
                }
                const int key = static_cast<int>(numbers.Next(128));
                int name = key % 12;
                int octave = key / 12;
                if (octave > 0 && name < 4 && numbers.Next(4) == 0) {
                    name += 12;
                    --octave;
                }
                const int duration = static_cast<int>(numbers.Next(1000));
                block.push_back(SpelledNote(time, name, octave, duration,
                                            static_cast<int>(numbers.Next(128)),
                                            static_cast<int>(numbers.Next(128))));
                time += inOrder ? duration + static_cast<int>(numbers.Next(3))
                                : static_cast<int>(numbers.Next(200));
            }
        }
        for (const std::uint32_t track : {0u, 15u, 16u, 200u}) {
            SCOPED_TRACE(std::to_string(track) + (inOrder ? " in order" : " laid over"));
            EXPECT_EQ(PlacedTrack(blocks, track), ExpectedTrack(blocks, track));
        }
    }
}

// A block reference in the middle of notes: the nested block starts at the end of the note
// before it, and the notes after it count from its end.
TEST(PlacingTest, NotesAroundANestedBlockCountFromItsEnd) {
    ModuleBuilder b;
    const auto inner = b.AddBlock({Note(10, 62, 20), Rest(40, 0)});
    const auto outer = b.AddBlock({Note(0, 60, 100), Reference(inner), Note(5, 64, 10)});
    b.AddComposition("Main").Statements = {TrackList({Track(0, {outer})})};
    EXPECT_EQ(Compile(std::move(b.Module)).Tracks[0],
              (Lines{"+0 on 0 60 100", "+100 off 0 60 0", "+10 on 0 62 100", "+20 off 0 62 0",
                     "+15 on 0 64 100", "+10 off 0 64 0", "+50 end"}));
}

// Checks keep their order inside a run of notes: the key before the times, the note-on's time
// before the note-off's; the notes placed before a failing one do not hide its message.
TEST(PlacingTest, AFailingNoteInARunIsReportedAsPlacingItAloneReportsIt) {
    const int big = 2147483000;
    const std::vector<std::pair<std::vector<IR::BlockElement>, std::string>> cases = {
        {{Note(0, 60, 10), SpelledNote(10, 8, 10, 10, 1, 0)}, "error 71 @0:0 128"},
        {{Note(0, 60, 10), SpelledNote(big, 15, 15, 10, 1, 0)}, "error 71 @0:0 195"},
        {{Note(0, 60, 10), Note(big, 60, 1000)}, "error 68 @0:0 2147483647"},
        {{Note(0, 60, 10), Rest(big, 1000), Note(0, 60, 10)}, "error 68 @0:0 2147483647"},
    };
    for (const auto& [block, message] : cases) {
        SCOPED_TRACE(message);
        ModuleBuilder b;
        const auto id = b.AddBlock(block);
        b.AddComposition("Main").Statements = {TrackList({Track(0, {id})})};
        const auto r = Compile(std::move(b.Module));
        EXPECT_FALSE(r.Succeeded);
        EXPECT_EQ(r.Messages, Lines{message});
    }
}

// The times of a track are turned into deltas in order of time: a track placed out of order
// is sorted first, so a gap that looks too long in the order of placing is no gap at all, and
// the gap that is reported is the one between neighbours in time.
TEST(PlacingTest, GapsAreMeasuredBetweenNeighboursInTime) {
    {
        ModuleBuilder b;
        const auto id = b.AddBlock(
            {Note(1000, 60, 10), Note(300000000, 62, 0), Note(100000000, 64, 0), Rest(0, 0)});
        b.AddComposition("Main").Statements = {TrackList({Track(0, {id})})};
        const auto r = Compile(std::move(b.Module));
        EXPECT_TRUE(r.Succeeded);
        EXPECT_EQ(r.Tracks[0],
                  (Lines{"+1000 on 0 60 100", "+10 off 0 60 0", "+99998990 on 0 64 100",
                         "+0 off 0 64 0", "+200000000 on 0 62 100", "+0 off 0 62 0", "+50 end"}));
    }
    {
        ModuleBuilder b;
        const auto id =
            b.AddBlock({Note(0, 60, 0), Note(400000000, 62, 0), Note(100000000, 64, 0)});
        b.AddComposition("Main").Statements = {TrackList({Track(0, {id})})};
        const auto r = Compile(std::move(b.Module));
        EXPECT_FALSE(r.Succeeded);
        EXPECT_EQ(r.Messages, Lines{"error 73 @0:0 0,300000000,268435455"});
    }
    {
        // The longest delta in order, then one tick more.
        ModuleBuilder b;
        const auto fits = b.AddBlock({Note(0, 60, 0), Note(268435455, 62, 0)});
        const auto past = b.AddBlock({Note(0, 60, 0), Note(268435456, 62, 0)});
        b.AddComposition("Main").Statements = {TrackList({Track(0, {fits}), Track(1, {past})})};
        const auto r = Compile(std::move(b.Module));
        EXPECT_EQ(r.Messages, Lines{"error 73 @0:0 1,268435456,268435455"});
    }
}

} // namespace
} // namespace TONARC::IR2MIDI::Testing
