/*
 * Pins down the words and numbers in which events are shown to a reader: key names, note values,
 * tempos and whole events. Each test runs a table of inputs through one function and compares the
 * text exactly, so a change of wording has to be made here as well.
 */
#include "events/EventText.h"

#include <gtest/gtest.h>

namespace TONARC::Events {
namespace {

// The octave is the key divided by 12: 60 gives C5, and 127 is 10 * 12 + 7, hence G10. Sharps are
// written with an s.
TEST(EventTextTest, KeysAreSpeltAsTheLanguageWritesThem) {
    const std::pair<int, const char*> Cases[] = {{60, "C5"}, {61, "Cs5"}, {70, "As5"},
                                                 {59, "B4"}, {0, "C0"},   {127, "G10"}};
    for (const auto& [key, name] : Cases) {
        EXPECT_EQ(NoteName(key), name) << key;
    }
}

TEST(EventTextTest, LengthsThatAreNoteValuesAreNamed) {
    // With 960 ticks to the quarter, two dots give 960 + 480 + 240 = 1680, and a triplet takes two
    // thirds, 640.
    const std::pair<int, const char*> Cases[] = {
        {3840, "1/1"},        {960, "1/4"},         {30, "1/128"},
        {1440, "1/4."},       {2880, "1/2."},       {1680, "1/4.."},
        {640, "1/4 triplet"}, {320, "1/8 triplet"}, {1280, "1/2 triplet"}};
    for (const auto& [ticks, name] : Cases) {
        EXPECT_EQ(NoteValueName(ticks, 960), name) << ticks;
    }
    // 15 ticks would be a 256th, shorter than the shortest value named here, 1/128.
    for (const int ticks : {864, 0, -960, 7, 15}) {
        EXPECT_EQ(NoteValueName(ticks, 960), std::nullopt) << ticks;
    }
}

TEST(EventTextTest, EveryKindOfEventIsPutInWords) {
    using namespace MIDI;
    // Pitch bend is shown relative to its centre, 8192. The key's first byte is signed, so 0xFE
    // means two flats, and its second byte 1 means minor. In texts a line feed becomes octal \012
    // and a backslash is doubled. A tempo with one data byte instead of three falls back to the
    // plain meta form.
    const std::pair<MIDIEvent, const char*> Cases[] = {
        {NoteOnEvent{0, {1, 5}, 72}, "note-on Cs5 (61)"},
        {NoteOffEvent{3, {0, 4}, 100}, "note-off C4 (48)"},
        {PolyphonicAftertouchEvent{0, {9, 5}, 40}, "key pressure A5 (69) = 40"},
        {ControlChangeEvent{0, ControlChangeNumber::ChannelVolume, 90}, "controller 7 volume = 90"},
        {ControlChangeEvent{0, static_cast<ControlChangeNumber>(20), 5}, "controller 20 = 5"},
        {ProgramChangeEvent{1, 48}, "program 48"},
        {ChannelAftertouchEvent{0, 30}, "channel pressure = 30"},
        {PitchBendEvent{0, 8192}, "pitch bend +0 (8192)"},
        {PitchBendEvent{0, 0}, "pitch bend -8192 (0)"},
        {SysExEvent{{0x7E, 0x7F}}, "system exclusive, 2 bytes: 7E 7F"},
        {MetaEvent{MetaEventType::SetTempo, {0x07, 0xA1, 0x20}}, "tempo 120 bpm"},
        {MetaEvent{MetaEventType::SetTempo, {0x09, 0xC4, 0x00}}, "tempo 93.75 bpm"},
        {MetaEvent{static_cast<MetaEventType>(0x58), {6, 3, 24, 8}}, "meter 6/8"},
        {MetaEvent{static_cast<MetaEventType>(0x59), {0xFE, 0}}, "key Bf major"},
        {MetaEvent{static_cast<MetaEventType>(0x59), {3, 1}}, "key Fs minor"},
        {MetaEvent{static_cast<MetaEventType>(0x03), {'T', 'u', 'n', 'e'}}, "title \"Tune\""},
        {MetaEvent{static_cast<MetaEventType>(0x01), {'a', '\n', '\\'}}, "text \"a\\012\\\\\""},
        {MetaEvent{static_cast<MetaEventType>(0x05), {0xC3, 0xA9}}, "lyric \"\xC3\xA9\""},
        {MetaEvent{MetaEventType::EndOfTrack, {}}, "end of track"},
        {MetaEvent{static_cast<MetaEventType>(0x7F), {1}}, "meta 7F, 1 byte: 01"},
        {MetaEvent{MetaEventType::SetTempo, {1}}, "meta 51, 1 byte: 01"},
    };
    for (const auto& [event, words] : Cases) {
        EXPECT_EQ(DescribeEvent(event), words);
    }
}

// 60000000 divided by the microseconds per quarter, rounded and without trailing zeros: 666666
// gives 90.00009, shown as 90, and 16777215 gives 3.576, shown as 3.58.
TEST(EventTextTest, TempoIsGivenInBeatsPerMinuteToTwoDecimals) {
    EXPECT_EQ(BeatsPerMinute(500000), "120");
    EXPECT_EQ(BeatsPerMinute(450000), "133.33");
    EXPECT_EQ(BeatsPerMinute(666666), "90");
    EXPECT_EQ(BeatsPerMinute(631579), "95");
    EXPECT_EQ(BeatsPerMinute(1250000), "48");
    EXPECT_EQ(BeatsPerMinute(16777215), "3.58");
}

} // namespace
} // namespace TONARC::Events
