#pragma once

#include "NoteNumber.h"

#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

namespace TONARC::MIDI {

/// Controller numbers; any other value 0..127 may be stored by a cast.
enum class ControlChangeNumber : std::uint8_t {
    Modulation = 1,
    ChannelVolume = 7,
    Pan = 10,
    Expression = 11,
    Sustain = 64,
    Reverb = 91,
    Chorus = 93,
};

/// Meta event types; any other value 0..127 may be stored by a cast.
enum class MetaEventType : std::uint8_t {
    Text = 0x01,
    Copyright = 0x02,
    TrackName = 0x03,
    Marker = 0x06,
    EndOfTrack = 0x2F,
    SetTempo = 0x51,
    TimeSignature = 0x58,
    KeySignature = 0x59,
};

// Ranges are checked only when the file is written.
struct NoteOffEvent {
    std::int32_t Channel = 0;
    NoteNumber Note;
    std::int32_t Velocity = 0;
};

struct NoteOnEvent {
    std::int32_t Channel = 0;
    NoteNumber Note;
    std::int32_t Velocity = 0;
};

struct PolyphonicAftertouchEvent {
    std::int32_t Channel = 0;
    NoteNumber Note;
    std::int32_t Value = 0;
};

struct ControlChangeEvent {
    std::int32_t Channel = 0;
    ControlChangeNumber Control = ControlChangeNumber::ChannelVolume;
    std::int32_t Value = 0;
};

struct ProgramChangeEvent {
    std::int32_t Channel = 0;
    std::int32_t Program = 0;
};

struct ChannelAftertouchEvent {
    std::int32_t Channel = 0;
    std::int32_t Value = 0;
};

struct PitchBendEvent {
    std::int32_t Channel = 0;
    std::int32_t Value = 0;
};

/// The bytes between the leading F0 and the closing F7, both excluded.
struct SysExEvent {
    std::vector<std::uint8_t> Data;
};

struct MetaEvent {
    MetaEventType Type = MetaEventType::EndOfTrack;
    std::vector<std::uint8_t> Data;
};

using MIDIEvent =
    std::variant<NoteOffEvent, NoteOnEvent, PolyphonicAftertouchEvent, ControlChangeEvent,
                 ProgramChangeEvent, ChannelAftertouchEvent, PitchBendEvent, SysExEvent, MetaEvent>;
static_assert(std::is_same_v<std::variant_alternative_t<0, MIDIEvent>, NoteOffEvent>);
static_assert(std::is_same_v<std::variant_alternative_t<8, MIDIEvent>, MetaEvent>);

/// Time is absolute inside the compiler and a delta inside a finished MIDITrack.
struct TrackEvent {
    std::int32_t Time = 0;
    MIDIEvent Event;
};

struct MIDITrack {
    std::vector<TrackEvent> Events;
};

struct MIDIFile {
    std::int32_t Format = 1;
    std::int32_t Division = 960;
    std::vector<MIDITrack> Tracks;
};

} // namespace TONARC::MIDI
