#pragma once

#include "BinaryWriter.h"

#include "midi/MIDIEvent.h"

#include <cstdint>

namespace TONARC::MIDIWriter::Detail {

/// Encodes the events of one track into its own buffer; a fresh writer serves each track.
/// Each visitor case writes one event's bytes straight into the buffer, at the cursor that
/// AppendEvents has made room for.
class TrackEventWriter : public Binary::BinaryWriter {
  public:
    using BinaryWriter::BinaryWriter;

    void AppendEvents(const MIDI::MIDITrack& track);
    /// About the number of bytes AppendEvents writes for the track.
    static std::size_t ExpectedSize(const MIDI::MIDITrack& track);

    void operator()(const MIDI::NoteOffEvent& e);
    void operator()(const MIDI::NoteOnEvent& e);
    void operator()(const MIDI::PolyphonicAftertouchEvent& e);
    void operator()(const MIDI::ControlChangeEvent& e);
    void operator()(const MIDI::ProgramChangeEvent& e);
    void operator()(const MIDI::ChannelAftertouchEvent& e);
    void operator()(const MIDI::PitchBendEvent& e);
    void operator()(const MIDI::SysExEvent& e);
    void operator()(const MIDI::MetaEvent& e);

    /// The value as a byte when 0 <= value <= maximum; otherwise throws
    /// InvalidArgumentException "TrackEventWriter::ToUInt8() : out of range".
    static std::uint8_t ToUInt8(std::int32_t value, std::uint8_t maximum) {
        if (value < 0 || value > maximum) {
            ThrowOutOfRange();
        }
        return static_cast<std::uint8_t>(value);
    }

  private:
    [[noreturn]] static void ThrowOutOfRange();

    static std::uint8_t Status(std::uint8_t base, std::int32_t channel);
    static std::uint8_t Key(const MIDI::NoteNumber& note);

    void PutInPlace(const MIDI::TrackEvent& event);
    void PutShortMeta(const MIDI::TrackEvent& event);
    void PutWide(const MIDI::MIDITrack& track, const MIDI::WideEvent& wide);
    void Put(std::uint8_t b) { *Cursor++ = b; }
    void Put(std::uint8_t status, std::uint8_t data);
    void Put(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void PutVariableLengthValue(std::uint32_t n);
    void PutData(const std::uint8_t* data, std::size_t size);

    std::uint8_t* Cursor = nullptr;
};

} // namespace TONARC::MIDIWriter::Detail
