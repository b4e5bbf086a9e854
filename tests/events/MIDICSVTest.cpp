/*
 * Compares the CSV text written from a MIDI model with what the midicsv program prints for the
 * same model. The model goes two ways: straight through WriteMIDICSV, and through WriteMIDI into a
 * temporary file that midicsv reads. The tests therefore need midicsv on the search path, and a
 * mismatch may come from either writer.
 */
#include "events/MIDICSV.h"
#include "midi_writer/MIDIWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace TONARC::Events {
namespace {

// What the midicsv program prints for the file the model is written as.
std::string ProgramOutput(const MIDI::MIDIFile& file) {
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the X
    // characters.
    char name[] = "/tmp/tonarc-midicsv-XXXXXX";
    const int descriptor = ::mkstemp(name);
    EXPECT_GE(descriptor, 0);
    const std::vector<std::uint8_t> bytes = MIDIWriter::WriteMIDI(file);
    EXPECT_EQ(::write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(descriptor);
    std::string output;
    // The pipe is read to its end before pclose, which waits for the program and returns its exit
    // status. Should popen fail, the output stays empty and the caller's comparison fails.
    if (FILE* pipe = ::popen(("midicsv " + std::string(name)).c_str(), "r")) {
        char buffer[4096];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, count);
        }
        EXPECT_EQ(::pclose(pipe), 0);
    }
    ::unlink(name);
    return output;
}

// A track of the events at the given delta times.
MIDI::MIDITrack TrackOf(const std::vector<std::pair<std::int32_t, MIDI::MIDIEvent>>& events) {
    // Each time counts from the event before it, not from the start of the track.
    MIDI::MIDITrack track;
    for (const auto& [time, event] : events) {
        track.Append(time, event);
    }
    return track;
}

MIDI::MetaEvent Meta(std::uint8_t type, std::vector<std::uint8_t> data) {
    return {static_cast<MIDI::MetaEventType>(type), std::move(data)};
}

// Every kind of event and every kind of meta event, texts with quotes, backslashes, control
// bytes, bytes above 127 and the ones midicsv escapes among them.
TEST(MIDICSVTest, RecordsAreThoseTheMidicsvProgramPrints) {
    using namespace MIDI;
    MIDIFile file;
    file.Tracks.resize(3);
    // The records carry absolute times, so the deltas must be summed: 10, 10, 5 and 50 at the end
    // put the last four events at 10, 20, 25 and 75.
    file.Tracks[0] = TrackOf({{0, Meta(0x00, {0x01, 0x02})},
                              {0, Meta(0x01, {'s', 'a', 'y', ' ', '"', 'h', 'i', '"', '\\', '\t',
                                              0x7F, 0x85, 0xA0, 0xC3, 0xA9})},
                              {0, Meta(0x02, {'c'})},
                              {0, Meta(0x03, {'T', 'u', 'n', 'e'})},
                              {0, Meta(0x04, {'i'})},
                              {0, Meta(0x05, {'l'})},
                              {0, Meta(0x06, {'m'})},
                              {0, Meta(0x07, {'q'})},
                              {0, Meta(0x20, {3})},
                              {0, Meta(0x21, {1})},
                              {0, Meta(0x51, {0x07, 0xA1, 0x20})},
                              {0, Meta(0x54, {1, 2, 3, 4, 5})},
                              {0, Meta(0x58, {6, 3, 24, 8})},
                              {0, Meta(0x59, {0xFD, 1})},
                              {0, Meta(0x59, {2, 0})},
                              {10, Meta(0x7F, {0, 1, 2})},
                              {10, Meta(0x60, {9, 8})},
                              {5, SysExEvent{{0x7E, 0x7F, 0x09, 0x01}}},
                              {50, Meta(0x2F, {})}});
    // Pitch bend is tested at both ends of its 14-bit range, 16383 and 0. The last delta, 70000,
    // is above 16383 and so needs three bytes as a variable-length quantity in the file.
    file.Tracks[1] = TrackOf({{0, NoteOnEvent{1, {1, 5}, 72}},
                              {864, NoteOffEvent{1, {1, 5}, 100}},
                              {0, PolyphonicAftertouchEvent{1, {2, 5}, 40}},
                              {3, ControlChangeEvent{1, ControlChangeNumber::Pan, 64}},
                              {0, ProgramChangeEvent{1, 127}},
                              {1, ChannelAftertouchEvent{1, 9}},
                              {0, PitchBendEvent{1, 16383}},
                              {0, PitchBendEvent{1, 0}},
                              {70000, Meta(0x2F, {})}});
    file.Tracks[2] = TrackOf({{50, Meta(0x2F, {})}});
    std::ostringstream out;
    WriteMIDICSV(out, file);
    EXPECT_EQ(out.str(), ProgramOutput(file));
}

// The default model gives format 1, no tracks and 960 ticks per quarter note. The text is spelt
// out as well as compared with the program, so this case shows the expected layout by itself.
TEST(MIDICSVTest, AFileWithoutTracksHasOnlyTheHeaderAndTheEnd) {
    std::ostringstream out;
    WriteMIDICSV(out, MIDI::MIDIFile{});
    EXPECT_EQ(out.str(), "0, 0, Header, 1, 0, 960\n0, 0, End_of_file\n");
    EXPECT_EQ(out.str(), ProgramOutput(MIDI::MIDIFile{}));
}

} // namespace
} // namespace TONARC::Events
