#include "midi/MIDIEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TONARC::MIDI {
namespace {

bool operator==(const MIDIEvent& a, const MIDIEvent& b) {
    return std::visit(
        [&](const auto& x) {
            using Kind = std::decay_t<decltype(x)>;
            const auto* y = std::get_if<Kind>(&b);
            if (y == nullptr) {
                return false;
            }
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

// Events whose values all fit are held in place, everything else out of line; either way the
// track gives back exactly the event it was given, of the same alternative.
TEST(MIDITrackTest, GivesBackEveryEventAsAppended) {
    struct Case {
        const char* Name;
        MIDIEvent Event;
        bool InPlace;
    };
    const Case cases[] = {
        {"note on", NoteOnEvent{15, NoteNumber(7, 10), 127}, true},
        {"note off", NoteOffEvent{0, NoteNumber(0, 0), 0}, true},
        {"aftertouch", PolyphonicAftertouchEvent{3, NoteNumber(11, 5), 64}, true},
        {"controller", ControlChangeEvent{9, ControlChangeNumber{127}, 127}, true},
        {"program", ProgramChangeEvent{1, 127}, true},
        {"channel pressure", ChannelAftertouchEvent{2, 0}, true},
        {"pitch bend", PitchBendEvent{4, 16383}, true},
        {"pitch bend low", PitchBendEvent{4, 129}, true},
        // The same key from another name and octave keeps that name and octave.
        {"name 12", NoteOnEvent{0, NoteNumber(12, 4), 64}, false},
        {"negative name", NoteOffEvent{0, NoteNumber(-1, 5), 64}, false},
        {"key 128", NoteOnEvent{0, NoteNumber(8, 10), 64}, false},
        {"channel 16", NoteOnEvent{16, NoteNumber(0, 5), 64}, false},
        {"velocity -1", NoteOffEvent{0, NoteNumber(0, 5), -1}, false},
        {"control 128", ControlChangeEvent{0, ControlChangeNumber{0x80}, 0}, false},
        {"program 128", ProgramChangeEvent{0, 128}, false},
        {"pitch bend 16384", PitchBendEvent{0, 16384}, false},
        {"sysex", SysExEvent{{0x7E, 0x7F}}, false},
        {"meta", MetaEvent{MetaEventType::SetTempo, {0x07, 0xA1, 0x20}}, false},
    };
    MIDITrack track;
    for (const auto& c : cases) {
        track.Append(-5, c.Event);
    }
    ASSERT_EQ(track.Events.size(), std::size(cases));
    for (std::size_t i = 0; i < track.Events.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const TrackEvent& event = track.Events[i];
        EXPECT_EQ(event.Time, -5);
        EXPECT_EQ(!event.IsWide(), cases[i].InPlace);
        EXPECT_EQ(track.KindOf(event), cases[i].Event.index());
        EXPECT_TRUE(track.Decode(event) == cases[i].Event);
    }
}

} // namespace
} // namespace TONARC::MIDI
