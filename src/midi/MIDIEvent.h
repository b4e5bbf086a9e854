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

/// One event of a track in eight bytes. A channel message whose values are all in range is
/// held in place as the bytes it is written as: its status byte (0x80 + 16 times its
/// alternative of MIDIEvent, plus the channel) and its data bytes, with their number in bits
/// 25..24 and nothing above. A set-tempo event of three data bytes, and a meta event of at most
/// two data bytes whose type fits a byte, are held in place under tags of their own in bits
/// 31..28. Any other event - sysex, longer meta events, and values that could not be written -
/// is held in its track's wide events, and the event holds its index there. Time is absolute
/// inside the compiler and a delta inside a finished MIDITrack.
class TrackEvent {
  public:
    std::int32_t Time = 0;

    TrackEvent() = default;

    /// Every tag but the channel message's is above its largest word, so one comparison tells
    /// a channel message held in place from anything else.
    bool IsChannelInPlace() const { return Word < ChannelLimit; }
    bool IsTempo() const { return (Word >> TagShift) == TempoTag; }
    bool IsShortMeta() const { return (Word >> TagShift) == ShortMetaTag; }
    bool IsWide() const { return (Word >> TagShift) == WideTag; }
    /// For a channel message held in place: its alternative of MIDIEvent, and its fields.
    std::size_t Kind() const { return (Word >> 4) & 0x07; }
    std::uint8_t Channel() const { return static_cast<std::uint8_t>(Word & 0x0F); }
    std::uint8_t Data1() const { return static_cast<std::uint8_t>((Word >> 8) & 0x7F); }
    std::uint8_t Data2() const { return static_cast<std::uint8_t>((Word >> 16) & 0x7F); }
    /// For a channel message held in place: the status byte in bits 7..0, then the first data
    /// byte and the second, which is 0 for a message of one data byte; and the number of its
    /// bytes. For a set-tempo event: its three data bytes, first in bits 7..0. For a short meta
    /// event: its type in bits 7..0, then its data bytes, which are 0 past its data; and the
    /// number of its data bytes.
    std::uint32_t Bytes() const { return Word & 0x00FFFFFF; }
    std::size_t Size() const { return (Word >> SizeShift) & 0x03; }
    /// For a short meta event: its type.
    std::uint8_t MetaType() const { return static_cast<std::uint8_t>(Word & 0xFF); }
    /// For a channel message held in place: the bytes with their number in bits 25..24, as
    /// FromPacked takes them.
    std::uint32_t Packed() const { return Word; }
    /// For a wide event: its index in the track's wide events.
    std::uint32_t WideIndex() const { return Word & IndexMask; }

    static constexpr std::uint32_t MaxWideIndex = (std::uint32_t{1} << 28) - 1;

    static TrackEvent InPlace(std::int32_t time, std::size_t kind, std::uint32_t channel,
                              std::uint32_t data1, std::uint32_t data2) {
        // Program change and channel aftertouch (alternatives 4 and 5) have one data byte.
        const std::uint32_t size = kind == 4 || kind == 5 ? 2 : 3;
        return {time, size << SizeShift | data2 << 16 | data1 << 8 | 0x80u |
                          static_cast<std::uint32_t>(kind) << 4 | channel};
    }
    /// An event held in place from what Packed() gives back: an event built by InPlace, with
    /// data bytes that fit added in their places.
    static TrackEvent FromPacked(std::int32_t time, std::uint32_t packed) { return {time, packed}; }
    static TrackEvent Tempo(std::int32_t time, std::uint8_t first, std::uint8_t second,
                            std::uint8_t third) {
        return {time, TempoTag << TagShift | std::uint32_t{third} << 16 |
                          std::uint32_t{second} << 8 | first};
    }
    /// A meta event of size data bytes, 0 to 2; the bytes past its data are 0.
    static TrackEvent ShortMeta(std::int32_t time, std::uint8_t type, std::uint32_t size,
                                std::uint8_t first, std::uint8_t second) {
        return {time, ShortMetaTag << TagShift | size << SizeShift | std::uint32_t{second} << 16 |
                          std::uint32_t{first} << 8 | type};
    }
    static TrackEvent Wide(std::int32_t time, std::uint32_t index) {
        return {time, WideTag << TagShift | index};
    }

  private:
    static constexpr unsigned TagShift = 28;
    static constexpr unsigned SizeShift = 24;
    static constexpr std::uint32_t ChannelLimit = std::uint32_t{4} << SizeShift;
    static constexpr std::uint32_t TempoTag = 0x01;
    static constexpr std::uint32_t ShortMetaTag = 0x02;
    static constexpr std::uint32_t WideTag = 0x0F;
    static constexpr std::uint32_t IndexMask = MaxWideIndex;
    static_assert(ChannelLimit <= TempoTag << TagShift);

    TrackEvent(std::int32_t time, std::uint32_t word) : Time(time), Word(word) {}

    std::uint32_t Word = 0;
};
static_assert(sizeof(TrackEvent) == 8);

namespace Detail {

inline bool IsChannel(std::int32_t value) { return static_cast<std::uint32_t>(value) <= 0x0F; }
inline bool IsDataByte(std::int32_t value) { return static_cast<std::uint32_t>(value) <= 0x7F; }
/// A key held in place must give back the same name and octave.
inline bool IsPlainKey(const NoteNumber& note) {
    return note.Name >= 0 && note.Name < 12 && note.Octave >= 0 && note.Octave <= 10 &&
           note.Key() <= 0x7F;
}

/// The index of an alternative of a variant.
template <typename T, typename... Ts> constexpr std::size_t IndexOf(const std::variant<Ts...>*) {
    constexpr bool matches[] = {std::is_same_v<T, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i) {
        if (matches[i]) {
            return i;
        }
    }
    return sizeof...(Ts);
}

} // namespace Detail

/// Where a wide event's bytes lie in its track's pool: the data of a sysex or meta event, or
/// the whole struct of a channel message whose values could not be held in place.
struct WideEvent {
    std::uint64_t Offset = 0;
    std::uint32_t Size = 0;
    /// The alternative of MIDIEvent.
    std::uint8_t Kind = 0;
    /// For a meta event: its type.
    std::uint8_t Type = 0;
};
static_assert(sizeof(WideEvent) == 16);

struct MIDITrack {
    std::vector<TrackEvent> Events;
    /// The events that are not held in place, in the order they were appended, and their
    /// bytes one after the other.
    std::vector<WideEvent> WideEvents;
    std::vector<std::uint8_t> WideBytes;

    /// Appends the event at the given time, in place when it fits.
    template <typename Event> void Append(std::int32_t time, Event&& event) {
        using Kind = std::decay_t<Event>;
        if constexpr (std::is_same_v<Kind, MIDIEvent>) {
            AppendVariant(time, event);
        } else if constexpr (std::is_same_v<Kind, MetaEvent>) {
            AppendMeta(time, event);
        } else if constexpr (std::is_same_v<Kind, SysExEvent>) {
            AppendWide(time, Index<Kind>(), 0, event.Data.data(), event.Data.size());
        } else {
            if constexpr (std::is_same_v<Kind, NoteOffEvent> || std::is_same_v<Kind, NoteOnEvent> ||
                          std::is_same_v<Kind, PolyphonicAftertouchEvent>) {
                if (Detail::IsPlainKey(event.Note) &&
                    AppendInPlace<Kind>(time, event.Channel, event.Note.Key(), Second(event))) {
                    return;
                }
            } else if constexpr (std::is_same_v<Kind, ControlChangeEvent>) {
                if (AppendInPlace<Kind>(time, event.Channel,
                                        static_cast<std::int32_t>(event.Control), event.Value)) {
                    return;
                }
            } else if constexpr (std::is_same_v<Kind, ProgramChangeEvent> ||
                                 std::is_same_v<Kind, ChannelAftertouchEvent>) {
                if (AppendInPlace<Kind>(time, event.Channel, First(event), 0)) {
                    return;
                }
            } else if constexpr (std::is_same_v<Kind, PitchBendEvent>) {
                // The high part is a data byte only for values 0..16383.
                if (AppendInPlace<Kind>(time, event.Channel, event.Value & 0x7F,
                                        event.Value >> 7)) {
                    return;
                }
            }
            // The struct is kept whole, byte for byte, so that it is given back as it was.
            static_assert(std::is_trivially_copyable_v<Kind>);
            AppendWide(time, Index<Kind>(), 0, &event, sizeof(Kind));
        }
    }

    /// The alternative of MIDIEvent the event is.
    std::size_t KindOf(const TrackEvent& event) const {
        if (event.IsChannelInPlace()) {
            return event.Kind();
        }
        return event.IsWide() ? WideEvents[event.WideIndex()].Kind : Index<MetaEvent>();
    }
    /// The event whole, as it was appended.
    MIDIEvent Decode(const TrackEvent& event) const;
    MIDIEvent DecodeWide(const WideEvent& wide) const;
    /// The first of a wide event's bytes.
    const std::uint8_t* DataOf(const WideEvent& wide) const {
        return WideBytes.data() + wide.Offset;
    }

  private:
    template <typename Kind> static constexpr std::size_t Index() {
        return Detail::IndexOf<Kind>(static_cast<const MIDIEvent*>(nullptr));
    }
    /// Appends the channel message in place when the channel and both data bytes fit.
    template <typename Kind>
    bool AppendInPlace(std::int32_t time, std::int32_t channel, std::int32_t data1,
                       std::int32_t data2) {
        if (!Detail::IsChannel(channel) || !Detail::IsDataByte(data1) ||
            !Detail::IsDataByte(data2)) {
            return false;
        }
        Events.push_back(TrackEvent::InPlace(
            time, Index<Kind>(), static_cast<std::uint32_t>(channel),
            static_cast<std::uint32_t>(data1), static_cast<std::uint32_t>(data2)));
        return true;
    }
    static std::int32_t First(const ProgramChangeEvent& e) { return e.Program; }
    static std::int32_t First(const ChannelAftertouchEvent& e) { return e.Value; }
    static std::int32_t Second(const NoteOffEvent& e) { return e.Velocity; }
    static std::int32_t Second(const NoteOnEvent& e) { return e.Velocity; }
    static std::int32_t Second(const PolyphonicAftertouchEvent& e) { return e.Value; }

    void AppendVariant(std::int32_t time, const MIDIEvent& event);
    void AppendMeta(std::int32_t time, const MetaEvent& event);
    void AppendWide(std::int32_t time, std::size_t kind, std::uint8_t type, const void* data,
                    std::size_t size);
};

struct MIDIFile {
    std::int32_t Format = 1;
    std::int32_t Division = 960;
    std::vector<MIDITrack> Tracks;
};

} // namespace TONARC::MIDI
