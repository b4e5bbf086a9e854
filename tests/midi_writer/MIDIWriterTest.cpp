/*
 * Encodes tracks of timed events with WriteMIDI and compares the result with literal bytes, hex
 * fixtures or bytes computed alongside. Times in these tracks are deltas from the preceding event,
 * not absolute ticks. TrackOf and FileOf build the input, TrackData strips the headers so that a
 * case need only list event bytes, and ThrownText turns a rejection into text that can be
 * compared. ToVariableLengthValue and ToUInt8 are also tested directly, and the former supplies
 * deltas and lengths for the expected bytes of the long mixed track.
 */
#include "midi_writer/MIDIWriter.h"
#include "midi_writer/TrackEventWriter.h"

#include "diagnostics/Exceptions.h"
#include "midi/MIDIEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace TONARC::MIDI;
using TONARC::Exceptions::InvalidArgumentException;
using TONARC::MIDIWriter::ToVariableLengthValue;
using TONARC::MIDIWriter::WriteMIDI;
using TONARC::MIDIWriter::Detail::TrackEventWriter;
using Bytes = std::vector<std::uint8_t>;

// These texts are compared in full with what the writer throws, so rewording a message there needs
// the same change here. The table of rejected values refers to these strings instead of copying
// them.
const std::string OutOfRange = "TrackEventWriter::ToUInt8() : out of range";
const std::string TooLarge = "ToVariableLengthValue() : n is too large";
const std::string TooManyTracks = "MIDIWriterImpl::AppendHeader() : too many tracks";

// Reads a fixture of hex byte pairs; '#' starts a comment that runs to the end of the line.
Bytes ReadHexFixture(const std::string& name) {
    std::ifstream in(std::string(TONARC_WRITER_DATA) + "/" + name);
    // A fatal assertion cannot be used in a function that returns a value. If the file is missing,
    // the loop reads nothing and the caller's comparison fails on empty bytes.
    EXPECT_TRUE(in) << name;
    Bytes bytes;
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find returns npos and substr keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        while (words >> word) {
            // The word "C0" becomes 192. A word longer than two digits would lose all but its low
            // byte.
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
        }
    }
    return bytes;
}

MetaEvent Meta(MetaEventType type, Bytes data = {}) { return MetaEvent{type, std::move(data)}; }

// An event with its delta time, the form in which the cases below list a track.
struct Timed {
    std::int32_t Time;
    MIDIEvent Event;
};

// Keeps the order given; sorting by time would be wrong here because the times are deltas.
MIDITrack TrackOf(const std::vector<Timed>& events) {
    MIDITrack track;
    for (const auto& e : events) {
        track.Append(e.Time, e.Event);
    }
    return track;
}

// The delta of 50 fits one byte, so this event adds four bytes to a track: 0x32, 0xFF, 0x2F, 0x00.
Timed EndOfTrack() { return {50, Meta(MetaEventType::EndOfTrack)}; }

MIDIFile FileOf(std::vector<MIDITrack> tracks) { return MIDIFile{1, 960, std::move(tracks)}; }

// The event bytes of a file holding one track: everything after the 14-byte header and the
// 8-byte track header, whose length field must agree.
Bytes TrackData(const Bytes& file) {
    EXPECT_GE(file.size(), 22u);
    // The length follows the 14-byte header and the four-byte chunk name, so it lies at offsets 18
    // to 21, high byte first. The bytes are widened to unsigned 32 bits where a shift by 24 could
    // otherwise reach the sign bit of an int.
    const std::uint32_t length = (std::uint32_t{file[18]} << 24) | (std::uint32_t{file[19]} << 16) |
                                 (std::uint32_t{file[20]} << 8) | file[21];
    EXPECT_EQ(length, file.size() - 22);
    return Bytes(file.begin() + 22, file.end());
}

// The fallback text matches none of the expected messages, so a value that is wrongly accepted
// shows as a readable mismatch. An exception of another type is not caught here and fails the test
// by itself.
std::string ThrownText(const MIDIFile& file) {
    try {
        WriteMIDI(file);
    } catch (const InvalidArgumentException& e) {
        return e.what();
    }
    return "nothing thrown";
}

TEST(MIDIWriterTest, WritesTheTempoAndOneNoteExample) {
    const auto file = FileOf({TrackOf({
        {0, Meta(MetaEventType::SetTempo, {0x07, 0xA1, 0x20})},
        {0, NoteOnEvent{0, NoteNumber(0, 5), 100}},
        {960, NoteOffEvent{0, NoteNumber(0, 5), 0}},
        EndOfTrack(),
    })});
    const Bytes bytes = WriteMIDI(file);
    // The sum is 14 for the header, 8 for the track header, 7 for the tempo, 4 for the note-on, 5
    // for the note-off and 4 for the end. The note-off is one longer because its delta of 960
    // takes two bytes, 0x87 0x40.
    EXPECT_EQ(bytes.size(), 42u);
    EXPECT_EQ(bytes, ReadHexFixture("worked-example.hex"));
}

TEST(MIDIWriterTest, WritesATrackThatHoldsOnlyItsEnd) {
    // The track with nothing but its end stands between two with events, so the track after it
    // must still start at the right place.
    const auto file = FileOf({
        TrackOf({{0, ProgramChangeEvent{0, 5}}, EndOfTrack()}),
        TrackOf({EndOfTrack()}),
        TrackOf({{0, NoteOnEvent{2, NoteNumber(0, 5), 72}},
                 {864, NoteOffEvent{2, NoteNumber(0, 5), 0}},
                 EndOfTrack()}),
    });
    EXPECT_EQ(WriteMIDI(file), ReadHexFixture("end-of-track-only.hex"));
}

TEST(MIDIWriterTest, HeaderCarriesFormatCountAndDivision) {
    // A default file is a header alone: the chunk name, length 6, format 1, no tracks and division
    // 0x03C0, which is 960.
    EXPECT_EQ(WriteMIDI(MIDIFile{}),
              (Bytes{0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 1, 0, 0, 0x03, 0xC0}));
    // Format and division keep their low 16 bits; an empty track is a chunk of length 0.
    const MIDIFile odd{0x10000, 0x12345, {MIDITrack{}}};
    // 0x10000 becomes format 0 and 0x12345 becomes division 0x2345; neither is rejected.
    EXPECT_EQ(WriteMIDI(odd), (Bytes{0x4D, 0x54, 0x68, 0x64, 0,    0,    0,    6, 0, 0, 0,
                                     1,    0x23, 0x45, 0x4D, 0x54, 0x72, 0x6B, 0, 0, 0, 0}));
}

TEST(MIDIWriterTest, EncodesEveryEventKind) {
    struct Case {
        const char* Name;
        std::vector<Timed> Events;
        Bytes Expected;
    };
    // 128 is the smallest data size whose length needs two bytes, 0x81 0x00.
    Bytes longData(128, 0x41);
    Bytes longMeta{0xFF, 0x01, 0x81, 0x00};
    longMeta.insert(longMeta.end(), longData.begin(), longData.end());
    // Expected bytes start with the delta. A sysex length counts the closing 0xF7, so four data
    // bytes give length 5 and an empty one gives 1. Pitch bend is sent low seven bits first: 8192
    // is 64 * 128 + 0, hence 0x00 0x40. NoteNumber(-12, 1) is written as key 0, since only the
    // resulting key has to be in range, not the name.
    const Case
        cases
            [] =
                {
                    {"note off",
                     {{0, NoteOffEvent{3, NoteNumber(10, 4), 64}}},
                     {0x00, 0x83, 58, 64}},
                    // No running status: the second note-on repeats its status byte.
                    {"two note-ons",
                     {{0, NoteOnEvent{0, NoteNumber(0, 5), 72}},
                      {0, NoteOnEvent{0, NoteNumber(4, 5), 72}}},
                     {0x00, 0x90, 60, 72, 0x00, 0x90, 64, 72}},
                    {"key 127",
                     {{0, NoteOnEvent{15, NoteNumber(7, 10), 127}}},
                     {0x00, 0x9F, 127, 127}},
                    {"key 0 from a negative name",
                     {{0, NoteOnEvent{0, NoteNumber(-12, 1), 0}}},
                     {0, 0x90, 0, 0}},
                    {"poly aftertouch",
                     {{5, PolyphonicAftertouchEvent{1, NoteNumber(0, 5), 9}}},
                     {0x05, 0xA1, 60, 9}},
                    {"control change",
                     {{0, ControlChangeEvent{2, ControlChangeNumber::Pan, 64}}},
                     {0x00, 0xB2, 10, 64}},
                    {"control 127",
                     {{0, ControlChangeEvent{0, ControlChangeNumber{127}, 0}}},
                     {0, 0xB0, 127, 0}},
                    {"program change",
                     {{128, ProgramChangeEvent{9, 127}}},
                     {0x81, 0x00, 0xC9, 127}},
                    {"channel aftertouch",
                     {{0, ChannelAftertouchEvent{4, 100}}},
                     {0x00, 0xD4, 100}},
                    {"pitch bend centre", {{0, PitchBendEvent{0, 8192}}}, {0x00, 0xE0, 0x00, 0x40}},
                    {"pitch bend limits",
                     {{0, PitchBendEvent{1, 0}}, {0, PitchBendEvent{1, 16383}}},
                     {0x00, 0xE1, 0x00, 0x00, 0x00, 0xE1, 0x7F, 0x7F}},
                    {"sysex",
                     {{0, SysExEvent{{0x7E, 0x7F, 0x09, 0x01}}}},
                     {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
                    {"empty sysex", {{0, SysExEvent{}}}, {0x00, 0xF0, 0x01, 0xF7}},
                    // Data bytes of sysex and meta events are copied without range checks.
                    {"sysex high bytes",
                     {{0, SysExEvent{{0xFF, 0x80}}}},
                     {0x00, 0xF0, 0x03, 0xFF, 0x80, 0xF7}},
                    {"meta type 127",
                     {{0, Meta(MetaEventType{0x7F}, {0x80})}},
                     {0x00, 0xFF, 0x7F, 0x01, 0x80}},
                    {"tempo",
                     {{0, Meta(MetaEventType::SetTempo, {0x07, 0xA1, 0x20})}},
                     {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
                    {"tempo after a long delta",
                     {{0x0FFFFFFF, Meta(MetaEventType::SetTempo, {0xFF, 0x00, 0x80})}},
                     {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x51, 0x03, 0xFF, 0x00, 0x80}},
                    {"key signature",
                     {{3, Meta(MetaEventType::KeySignature, {0xF9, 0x01})}},
                     {0x03, 0xFF, 0x59, 0x02, 0xF9, 0x01}},
                    {"end of track",
                     {{0, Meta(MetaEventType::EndOfTrack)}},
                     {0x00, 0xFF, 0x2F, 0x00}},
                    {"tempo of two bytes",
                     {{0, Meta(MetaEventType::SetTempo, {0x07, 0xA1})}},
                     {0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}},
                    {"time signature",
                     {{0, Meta(MetaEventType::TimeSignature, {4, 2, 24, 8})}},
                     {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8}},
                    // A key from a name past 11 is pooled and still written.
                    {"key 52 from name 12",
                     {{0, NoteOnEvent{0, NoteNumber(12, 4), 64}},
                      {0, NoteOffEvent{1, NoteNumber(12, 4), 0}}},
                     {0x00, 0x90, 60, 64, 0x00, 0x81, 60, 0}},
                    {"meta with a two-byte length",
                     {{0, Meta(MetaEventType{0x01}, longData)}},
                     [&] {
                         // Puts the zero delta in front of the prepared event bytes.
                         Bytes b{0x00};
                         b.insert(b.end(), longMeta.begin(), longMeta.end());
                         return b;
                     }()},
                };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases carry no end-of-track event and none appears in the expected bytes: the writer
        // neither adds one nor insists on it.
        EXPECT_EQ(TrackData(WriteMIDI(FileOf({TrackOf(c.Events)}))), c.Expected);
    }
}

TEST(MIDIWriterTest, RejectsValuesThatDoNotFit) {
    struct Case {
        const char* Name;
        Timed Event;
        // A reference: no initializer after the events can throw, so no path destroys a
        // partly built table, whose events' destructors GCC 12 wrongly takes for reading an
        // unset variant index.
        const std::string& Text;
    };
    // Used for both name and octave, this gives the key 13 * 2147483647 = 27917287411. That must
    // be refused as it is, not wrapped into 32 bits, where it might land on a valid key.
    constexpr auto Int32Max = std::numeric_limits<std::int32_t>::max();
    // Most values lie just outside a limit: 128 for a data byte, 16 for a channel, 16384 for a
    // pitch bend. A delta of -1 is reported as too large, in line with its unsigned 32-bit reading
    // of 4294967295.
    const Case cases[] = {
        {"key 128", {0, NoteOnEvent{0, NoteNumber(8, 10), 64}}, OutOfRange},
        {"key -1", {0, NoteOffEvent{0, NoteNumber(-1, 0), 0}}, OutOfRange},
        {"key past 32 bits", {0, NoteOnEvent{0, NoteNumber(Int32Max, Int32Max), 64}}, OutOfRange},
        {"velocity 128", {0, NoteOnEvent{0, NoteNumber(0, 5), 128}}, OutOfRange},
        {"velocity -1", {0, NoteOffEvent{0, NoteNumber(0, 5), -1}}, OutOfRange},
        {"channel 16", {0, NoteOnEvent{16, NoteNumber(0, 5), 64}}, OutOfRange},
        {"channel -1", {0, ProgramChangeEvent{-1, 0}}, OutOfRange},
        {"aftertouch value", {0, PolyphonicAftertouchEvent{0, NoteNumber(0, 5), 200}}, OutOfRange},
        {"control 0x80", {0, ControlChangeEvent{0, ControlChangeNumber{0x80}, 0}}, OutOfRange},
        {"control value", {0, ControlChangeEvent{0, ControlChangeNumber::Pan, 128}}, OutOfRange},
        {"program 128", {0, ProgramChangeEvent{0, 128}}, OutOfRange},
        {"channel pressure", {0, ChannelAftertouchEvent{0, -5}}, OutOfRange},
        {"pitch bend 16384", {0, PitchBendEvent{0, 16384}}, OutOfRange},
        {"pitch bend -1", {0, PitchBendEvent{0, -1}}, OutOfRange},
        {"meta type 0x80", {0, Meta(MetaEventType{0x80})}, OutOfRange},
        {"meta type 0xFF with data", {0, Meta(MetaEventType{0xFF}, {1, 2})}, OutOfRange},
        {"delta 0x10000000", {0x10000000, ProgramChangeEvent{0, 0}}, TooLarge},
        {"negative delta", {-1, ProgramChangeEvent{0, 0}}, TooLarge},
        // The delta is written before the event, so its error comes first.
        {"bad delta and channel", {-1, ProgramChangeEvent{16, 0}}, TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Comparing the text shows which check refused the event, not merely that one did.
        EXPECT_EQ(ThrownText(FileOf({TrackOf({c.Event})})), c.Text);
    }
}

TEST(MIDIWriterTest, TrackCountIsLimitedTo65535) {
    // The track count has 16 bits in the header, so 65535 is the most it can hold.
    MIDIFile file = FileOf(std::vector<MIDITrack>(65535));
    const Bytes bytes = WriteMIDI(file);
    // An empty track still costs its eight-byte track header.
    EXPECT_EQ(bytes.size(), 14u + 65535u * 8u);
    // Offsets 10 and 11 hold the track count, high byte first.
    EXPECT_EQ(bytes[10], 0xFF);
    EXPECT_EQ(bytes[11], 0xFF);

    // The header is checked before any track is encoded.
    file.Tracks.push_back(TrackOf({{0, PitchBendEvent{0, -1}}}));
    // The track just added has a pitch bend of -1, which would give the out-of-range text if
    // tracks were encoded first.
    EXPECT_EQ(ThrownText(file), TooManyTracks);
}

// The file is written into one buffer of about its size: later tracks do not grow it by the
// size of the ones before them.
TEST(MIDIWriterTest, BufferOfManyTracksStaysNearTheFileSize) {
    std::vector<MIDITrack> tracks(16);
    for (auto& track : tracks) {
        for (std::int32_t i = 0; i < 2000; ++i) {
            // Deltas alternate between 0, which takes one byte, and 240, which takes two (0x81
            // 0x70). The remainder by 12 keeps the keys between 60 and 71.
            track.Append(i % 2 == 0 ? 0 : 240, NoteOnEvent{1, NoteNumber(i % 12, 5), 64});
        }
        track.Append(50, Meta(MetaEventType::EndOfTrack));
    }
    const Bytes bytes = WriteMIDI(FileOf(std::move(tracks)));
    // Per track: 8 bytes of track header, 2000 notes of 4 bytes, 4 for the end and 1000 more for
    // the second delta byte of every other note. In all that is 144206 bytes.
    EXPECT_EQ(bytes.size(), 14u + 16u * (8u + 2000u * 4u + 4u) + 16u * 1000u);
    // Capacity must stay below 216309 bytes. This leaves room for a rough estimate of the size,
    // but not for reserving the earlier tracks' bytes again with each new one.
    EXPECT_LT(bytes.capacity(), bytes.size() * 3 / 2);
}

// A long track of every kind of event, with deltas of each length and sysex and meta events
// of all sizes among the channel messages, is written event by event as encoded here: each
// channel message with its own status byte, also after a meta event.
TEST(MIDIWriterTest, LongTrackOfMixedEventsIsWrittenEventByEvent) {
    // The smallest and largest values for each encoded length: one byte up to 127, two up to
    // 16383, three up to 2097151 and four up to 0x0FFFFFFF.
    static const std::uint32_t Deltas[] = {0,     1,       127,     128,       16383,
                                           16384, 2097151, 2097152, 0x0FFFFFFF};
    std::uint64_t state = 7;
    // A linear congruential generator with a fixed start, so a failure repeats on every run and
    // platform. It uses the high bits because the low bits of such a generator repeat after short
    // periods.
    auto next = [&state](std::uint32_t bound) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state >> 33) % bound;
    };
    MIDITrack track;
    Bytes expected;
    for (int i = 0; i < 30000; ++i) {
        // The bound has to match the number of entries in Deltas.
        const std::uint32_t delta = Deltas[next(9)];
        const Bytes vlq = ToVariableLengthValue(delta);
        expected.insert(expected.end(), vlq.begin(), vlq.end());
        // Channel, a and b are drawn on every pass, used or not, and stay within 0 to 15 and 0 to
        // 127, so no event here is refused by the writer.
        const auto channel = static_cast<std::int32_t>(next(16));
        const auto a = static_cast<std::int32_t>(next(128));
        const auto b = static_cast<std::int32_t>(next(128));
        const auto status = [&](std::uint8_t base) {
            // The low four bits of the base are zero, so the channel fits into them: 0x90 with
            // channel 5 gives 0x95.
            return static_cast<std::uint8_t>(base | channel);
        };
        const auto time = static_cast<std::int32_t>(delta);
        switch (next(12)) {
        case 0:
            // Splits key a into name and octave so that they add up to a again: 61 gives name 1
            // and octave 5, and 1 + 60 = 61.
            track.Append(time, NoteOffEvent{channel, NoteNumber(a % 12, a / 12), b});
            expected.insert(expected.end(), {status(0x80), std::uint8_t(a), std::uint8_t(b)});
            break;
        case 1:
        case 2:
            track.Append(time, NoteOnEvent{channel, NoteNumber(a % 12, a / 12), b});
            expected.insert(expected.end(), {status(0x90), std::uint8_t(a), std::uint8_t(b)});
            break;
        case 3:
            track.Append(time, PolyphonicAftertouchEvent{channel, NoteNumber(a % 12, a / 12), b});
            expected.insert(expected.end(), {status(0xA0), std::uint8_t(a), std::uint8_t(b)});
            break;
        case 4:
            track.Append(time, ControlChangeEvent{channel, static_cast<ControlChangeNumber>(a), b});
            expected.insert(expected.end(), {status(0xB0), std::uint8_t(a), std::uint8_t(b)});
            break;
        case 5:
            track.Append(time, ProgramChangeEvent{channel, a});
            expected.insert(expected.end(), {status(0xC0), std::uint8_t(a)});
            break;
        case 6:
            track.Append(time, ChannelAftertouchEvent{channel, a});
            expected.insert(expected.end(), {status(0xD0), std::uint8_t(a)});
            break;
        case 7:
            // The shift binds before the or, so a supplies the low seven bits and b the high
            // seven, the order in which the two bytes are expected.
            track.Append(time, PitchBendEvent{channel, a | b << 7});
            expected.insert(expected.end(), {status(0xE0), std::uint8_t(a), std::uint8_t(b)});
            break;
        case 8: {
            // Sizes from 0 to 299 cover empty data as well as lengths of one and two bytes.
            const Bytes data(next(300), static_cast<std::uint8_t>(a));
            track.Append(time, SysExEvent{data});
            // The length includes the closing 0xF7, so 127 data bytes already need the two-byte
            // length for 128.
            const Bytes length = ToVariableLengthValue(static_cast<std::uint32_t>(data.size() + 1));
            expected.push_back(0xF0);
            expected.insert(expected.end(), length.begin(), length.end());
            expected.insert(expected.end(), data.begin(), data.end());
            expected.push_back(0xF7);
            break;
        }
        case 9:
            track.Append(time, Meta(MetaEventType::SetTempo,
                                    {std::uint8_t(a), std::uint8_t(b), std::uint8_t(a + b)}));
            // The sum a + b is at most 254, so it still fits in a byte.
            expected.insert(expected.end(), {0xFF, 0x51, 0x03, std::uint8_t(a), std::uint8_t(b),
                                             std::uint8_t(a + b)});
            break;
        case 10: {
            // None to two bytes with the high bit set, the sizes a track holds in place; such data
            // must be copied as it is.
            const Bytes data(next(3), static_cast<std::uint8_t>(a + 128));
            track.Append(time, Meta(static_cast<MetaEventType>(b), data));
            // The size is at most 2, so a single byte holds the length.
            expected.insert(expected.end(), {0xFF, std::uint8_t(b), std::uint8_t(data.size())});
            expected.insert(expected.end(), data.begin(), data.end());
            break;
        }
        default: {
            // Sizes of 0 to 199 put texts both in the track event and in the pool, with lengths on
            // either side of the two-byte limit.
            const Bytes data(next(200), static_cast<std::uint8_t>(b));
            track.Append(time, Meta(MetaEventType::Text, data));
            const Bytes length = ToVariableLengthValue(static_cast<std::uint32_t>(data.size()));
            expected.insert(expected.end(), {0xFF, 0x01});
            expected.insert(expected.end(), length.begin(), length.end());
            expected.insert(expected.end(), data.begin(), data.end());
            break;
        }
        }
    }
    EXPECT_EQ(TrackData(WriteMIDI(FileOf({track}))), expected);
}

TEST(MIDIWriterTest, FailureInALaterTrackThrows) {
    // The first track is valid, and the velocity of 300 in the second makes the whole call throw,
    // so no partial file is returned.
    const auto file = FileOf({TrackOf({EndOfTrack()}), TrackOf({{0, NoteOnEvent{1, {}, 300}}})});
    EXPECT_EQ(ThrownText(file), OutOfRange);
}

TEST(VariableLengthValueTest, EncodesSevenBitGroupsBigEndian) {
    struct Case {
        std::uint32_t N;
        Bytes Expected;
    };
    // Seven bits go into each byte, and the high bit is set on all but the last: 960 is 7 * 128 +
    // 64, which gives 0x87 0x40. The other values from 127 up lie on either side of a change in
    // length.
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {960, {0x87, 0x40}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x200000, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.N);
        EXPECT_EQ(ToVariableLengthValue(c.N), c.Expected);
        // The same bytes as a delta time inside a track.
        Bytes inTrack = c.Expected;
        // The bytes of program 0 on channel 0, which has to follow because a delta is written only
        // together with an event.
        inTrack.insert(inTrack.end(), {0xC0, 0x00});
        EXPECT_EQ(TrackData(WriteMIDI(FileOf(
                      {TrackOf({{static_cast<std::int32_t>(c.N), ProgramChangeEvent{0, 0}}})}))),
                  inTrack);
    }
    // The first value that needs more than 28 bits, and the largest a 32-bit argument can hold.
    for (std::uint32_t n : {0x10000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(n);
        try {
            ToVariableLengthValue(n);
            ADD_FAILURE() << "accepted";
        } catch (const InvalidArgumentException& e) {
            // TooLarge is a std::string, so this compares characters and not pointers.
            EXPECT_EQ(e.what(), TooLarge);
        }
    }
}

TEST(TrackEventWriterTest, ToUInt8AcceptsZeroToMaximum) {
    // The maximum itself is accepted, and the value comes back unchanged.
    EXPECT_EQ(TrackEventWriter::ToUInt8(0, 15), 0);
    EXPECT_EQ(TrackEventWriter::ToUInt8(15, 15), 15);
    EXPECT_EQ(TrackEventWriter::ToUInt8(255, 255), 255);
    // The first pair spells out its type so that the plain braces after it can take the same one.
    // 256 and the smallest 32-bit integer both have a low byte of 0, so a check made after
    // narrowing to eight bits would wrongly accept them.
    for (auto [value, maximum] : {std::pair{16, 15},
                                  {-1, 127},
                                  {256, 255},
                                  {std::numeric_limits<std::int32_t>::min(), 255}}) {
        SCOPED_TRACE(value);
        try {
            TrackEventWriter::ToUInt8(value, static_cast<std::uint8_t>(maximum));
            ADD_FAILURE() << "accepted";
        } catch (const InvalidArgumentException& e) {
            EXPECT_EQ(e.what(), OutOfRange);
        }
    }
}

} // namespace
