/*
 * Checks that a track gives back the events put into it, whatever form it holds them in. Append
 * either packs an event into a small TrackEvent or moves its payload to the track's pool, and
 * Decode rebuilds the full MIDIEvent from either form. Decoding pooled events therefore needs the
 * track they were appended to. HowHeld reports the chosen form, and the equality operator below
 * decides whether the rebuilt event matches in alternative and fields.
 */
#include "midi/MIDIEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TONARC::MIDI {
namespace {

// Asks b for the alternative that a holds, so events of different kinds are unequal even if their
// fields agree, as with a note-on and a note-off of the same key and velocity.
bool operator==(const MIDIEvent& a, const MIDIEvent& b) {
    return std::visit(
        [&](const auto& x) {
            using Kind = std::decay_t<decltype(x)>;
            const auto* y = std::get_if<Kind>(&b);
            if (y == nullptr) {
                return false;
            }
            // The branch is picked at compile time because the alternatives have different fields.
            // The last branch serves note-on and note-off; a new alternative without those fields
            // would fail to compile there until it gets its own branch.
            if constexpr (std::is_same_v<Kind, SysExEvent>) {
                return x.Data == y->Data;
            } else if constexpr (std::is_same_v<Kind, MetaEvent>) {
                return x.Type == y->Type && x.Data == y->Data;
            } else if constexpr (std::is_same_v<Kind, ProgramChangeEvent>) {
                return x.Channel == y->Channel && x.Program == y->Program;
            } else if constexpr (std::is_same_v<Kind, ControlChangeEvent>) {
                return x.Channel == y->Channel && x.Control == y->Control && x.Value == y->Value;
            } else if constexpr (std::is_same_v<Kind, ChannelAftertouchEvent> ||
                                 std::is_same_v<Kind, PitchBendEvent>) {
                return x.Channel == y->Channel && x.Value == y->Value;
            } else if constexpr (std::is_same_v<Kind, PolyphonicAftertouchEvent>) {
                return x.Channel == y->Channel && x.Note == y->Note && x.Value == y->Value;
            } else {
                return x.Channel == y->Channel && x.Note == y->Note && x.Velocity == y->Velocity;
            }
        },
        a);
}

// The forms a TrackEvent can take. The first three carry the payload in the event itself; Wide
// leaves it in the track's pool.
enum class Held { Channel, Tempo, ShortMeta, Wide };

Held HowHeld(const TrackEvent& event) {
    // Exactly one of the tests holds for any event.
    const int count =
        event.IsChannelInPlace() + event.IsTempo() + event.IsShortMeta() + event.IsWide();
    // A sum of one rules out both an event that no test claims and one claimed twice, so the order
    // of the checks below does not affect the answer.
    EXPECT_EQ(count, 1);
    if (event.IsChannelInPlace()) {
        return Held::Channel;
    }
    if (event.IsTempo()) {
        return Held::Tempo;
    }
    return event.IsShortMeta() ? Held::ShortMeta : Held::Wide;
}

// Channel messages whose values all fit, set-tempo events and short meta events are held in
// place, everything else in the pool; either way the track gives back exactly the event it was
// given, of the same alternative, also when pooled events lie between and after them.
TEST(MIDITrackTest, GivesBackEveryEventAsAppended) {
    struct Case {
        const char* Name;
        MIDIEvent Event;
        Held How;
    };
    // Many cases sit in pairs around a limit. NoteNumber(7, 10) is key 127 and held in place,
    // NoteNumber(8, 10) is key 128 and pooled; pitch bend 16383 fills 14 bits, 16384 needs a
    // fifteenth. Values that could never be written to a file must still come back unchanged,
    // because the track stores them without rejecting them.
    const Case cases[] = {
        {"note on", NoteOnEvent{15, NoteNumber(7, 10), 127}, Held::Channel},
        {"note off", NoteOffEvent{0, NoteNumber(0, 0), 0}, Held::Channel},
        {"aftertouch", PolyphonicAftertouchEvent{3, NoteNumber(11, 5), 64}, Held::Channel},
        {"controller", ControlChangeEvent{9, ControlChangeNumber{127}, 127}, Held::Channel},
        {"program", ProgramChangeEvent{1, 127}, Held::Channel},
        {"channel pressure", ChannelAftertouchEvent{2, 0}, Held::Channel},
        {"pitch bend", PitchBendEvent{4, 16383}, Held::Channel},
        {"pitch bend low", PitchBendEvent{4, 129}, Held::Channel},
        {"sysex", SysExEvent{{0x7E, 0x7F}}, Held::Wide},
        {"empty sysex", SysExEvent{{}}, Held::Wide},
        // The same key from another name and octave keeps that name and octave.
        {"name 12", NoteOnEvent{0, NoteNumber(12, 4), 64}, Held::Wide},
        {"negative name", NoteOffEvent{0, NoteNumber(-1, 5), 64}, Held::Wide},
        {"key 128", NoteOnEvent{0, NoteNumber(8, 10), 64}, Held::Wide},
        {"channel 16", NoteOnEvent{16, NoteNumber(0, 5), 64}, Held::Wide},
        {"velocity -1", NoteOffEvent{0, NoteNumber(0, 5), -1}, Held::Wide},
        {"aftertouch 128", PolyphonicAftertouchEvent{0, NoteNumber(0, 5), 128}, Held::Wide},
        {"control 128", ControlChangeEvent{0, ControlChangeNumber{0x80}, 0}, Held::Wide},
        {"program 128", ProgramChangeEvent{0, 128}, Held::Wide},
        {"pressure channel -1", ChannelAftertouchEvent{-1, 5}, Held::Wide},
        {"pitch bend 16384", PitchBendEvent{0, 16384}, Held::Wide},
        {"tempo", MetaEvent{MetaEventType::SetTempo, {0x07, 0xA1, 0x20}}, Held::Tempo},
        {"tempo extremes", MetaEvent{MetaEventType::SetTempo, {0xFF, 0x00, 0x80}}, Held::Tempo},
        {"key signature", MetaEvent{MetaEventType::KeySignature, {0xF9, 0x01}}, Held::ShortMeta},
        {"end of track", MetaEvent{MetaEventType::EndOfTrack, {}}, Held::ShortMeta},
        {"one byte", MetaEvent{MetaEventType{0x20}, {0xFF}}, Held::ShortMeta},
        {"type 0x7F", MetaEvent{MetaEventType{0x7F}, {0x80, 0xFF}}, Held::ShortMeta},
        // Types that cannot be written, and meta events of other sizes, are pooled.
        {"type 0x80", MetaEvent{MetaEventType{0x80}, {}}, Held::Wide},
        {"type 0xFF", MetaEvent{MetaEventType{0xFF}, {1, 2}}, Held::Wide},
        {"short tempo", MetaEvent{MetaEventType::SetTempo, {0x07, 0xA1}}, Held::ShortMeta},
        {"long tempo", MetaEvent{MetaEventType::SetTempo, {0, 0x07, 0xA1, 0x20}}, Held::Wide},
        {"key of three", MetaEvent{MetaEventType::KeySignature, {1, 0, 0}}, Held::Wide},
        {"time signature", MetaEvent{MetaEventType::TimeSignature, {4, 2, 24, 8}}, Held::Wide},
        {"text", MetaEvent{MetaEventType::Text, {'a', 'b', 'c'}}, Held::Wide},
        {"empty text", MetaEvent{MetaEventType::Text, {}}, Held::ShortMeta},
        {"last", NoteOnEvent{0, NoteNumber(0, 5), 1}, Held::Channel},
    };
    MIDITrack track;
    for (const auto& c : cases) {
        // The negative time shows that Append keeps the time as given, whichever form the event
        // takes.
        track.Append(-5, c.Event);
    }
    // Stops the test on a mismatch, since the loop below uses the event's position as an index
    // into cases.
    ASSERT_EQ(track.Events.size(), std::size(cases));
    for (std::size_t i = 0; i < track.Events.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const TrackEvent& event = track.Events[i];
        EXPECT_EQ(event.Time, -5);
        EXPECT_EQ(HowHeld(event), cases[i].How);
        // The kind number is the alternative's index in the variant, for pooled events as well as
        // packed ones.
        EXPECT_EQ(track.KindOf(event), cases[i].Event.index());
        EXPECT_TRUE(track.Decode(event) == cases[i].Event);
    }
}

// The channel message with every bit its word may hold set is still told from the tags.
TEST(MIDITrackTest, ChannelMessagesNeverLookLikeOtherEvents) {
    // The kinds 0 to 6 are the seven channel messages, the ones that can be packed by InPlace.
    for (std::size_t kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(kind);
        // Sets all four channel bits and all seven bits of both data values; the smallest event
        // clears them. A tag that relied on one of those bits would be mistaken at one of the two
        // ends.
        const TrackEvent largest = TrackEvent::InPlace(0, kind, 0x0F, 0x7F, 0x7F);
        const TrackEvent smallest = TrackEvent::InPlace(0, kind, 0, 0, 0);
        EXPECT_EQ(HowHeld(largest), Held::Channel);
        EXPECT_EQ(HowHeld(smallest), Held::Channel);
        EXPECT_EQ(largest.Kind(), kind);
    }
    EXPECT_EQ(HowHeld(TrackEvent::Tempo(0, 0, 0, 0)), Held::Tempo);
    EXPECT_EQ(HowHeld(TrackEvent::Tempo(0, 0xFF, 0xFF, 0xFF)), Held::Tempo);
    EXPECT_EQ(HowHeld(TrackEvent::ShortMeta(0, 0, 0, 0, 0)), Held::ShortMeta);
    EXPECT_EQ(HowHeld(TrackEvent::ShortMeta(0, 0xFF, 2, 0xFF, 0xFF)), Held::ShortMeta);
    EXPECT_EQ(HowHeld(TrackEvent::Wide(0, 0)), Held::Wide);
    // The highest pool index must leave the tag bits alone too, or the event would read as another
    // form.
    EXPECT_EQ(HowHeld(TrackEvent::Wide(0, TrackEvent::MaxWideIndex)), Held::Wide);
}

// Pooled bytes of earlier events stay where they are while later ones are added.
TEST(MIDITrackTest, PoolKeepsEachEventsBytesApart) {
    MIDITrack track;
    // 200 rounds of three events: a text, a sysex and a controller.
    std::vector<MIDIEvent> appended(600);
    for (std::uint8_t i = 0; i < 200; ++i) {
        appended[3 * i].emplace<MetaEvent>().Type = MetaEventType::Text;
        // Lengths run from 3 to 9 bytes. With two or fewer the text would be held in place and
        // leave the pool untested. The fill value i differs from round to round, so bytes taken
        // from a neighbour show up.
        std::get<MetaEvent>(appended[3 * i]).Data.assign(i % 7 + 3, i);
        // Lengths run from 0 to 4 bytes, so some pooled events have no data at all between others
        // that do.
        appended[3 * i + 1].emplace<SysExEvent>().Data.assign(i % 5, i);
        // From i = 1 on the value is negative and does not fit in place, so these controllers are
        // pooled as well. Only i = 0 gives a value of 0 that fits.
        appended[3 * i + 2] = ControlChangeEvent{i, ControlChangeNumber{i}, -i};
    }
    for (const auto& event : appended) {
        track.Append(0, event);
    }
    ASSERT_EQ(track.Events.size(), appended.size());
    // Decoding starts only after the last Append, so growth of the pool has already happened and
    // any index it upset would be noticed.
    for (std::size_t i = 0; i < appended.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(track.Decode(track.Events[i]) == appended[i]);
    }
}

} // namespace
} // namespace TONARC::MIDI
