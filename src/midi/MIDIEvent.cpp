/*
 * Packs events into a track and turns them back into MIDIEvent values. Appending a variant unwraps
 * it to its concrete type. What fits goes into the eight-byte TrackEvent, and the rest goes to the
 * track's byte pool with a WideEvent describing it. Decode tests the tags of the packed word and
 * follows the index into WideEvents where needed, so a TrackEvent can be decoded only by the track
 * that holds its wide data.
 */
#include "MIDIEvent.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace TONARC::MIDI {

namespace {

// Decode reads the alternatives held in place by their numbers.
static_assert(Detail::IndexOf<NoteOffEvent>(static_cast<const MIDIEvent*>(nullptr)) == 0);
static_assert(Detail::IndexOf<ControlChangeEvent>(static_cast<const MIDIEvent*>(nullptr)) == 3);
static_assert(Detail::IndexOf<PitchBendEvent>(static_cast<const MIDIEvent*>(nullptr)) == 6);
// A new kind of event must be given back by Decode.
static_assert(std::variant_size_v<MIDIEvent> == 9);

// Inverse of NoteNumber::Key for keys held in place: 61 gives name 1, octave 5. It restores the
// original pair because IsPlainKey lets only names 0 to 11 in place.
NoteNumber KeyOf(std::uint8_t key) { return NoteNumber(key % 12, key / 12); }

} // namespace

void MIDITrack::AppendVariant(std::int32_t time, const MIDIEvent& event) {
    std::visit([&](const auto& e) { Append(time, e); }, event);
}

void MIDITrack::AppendMeta(std::int32_t time, const MetaEvent& event) {
    const auto type = static_cast<std::uint8_t>(event.Type);
    const std::size_t size = event.Data.size();
    // A tempo event with any other number of bytes is kept as an ordinary meta event: short up to
    // two bytes, wide beyond.
    if (event.Type == MetaEventType::SetTempo && size == 3) {
        Events.push_back(TrackEvent::Tempo(time, event.Data[0], event.Data[1], event.Data[2]));
    } else if (size <= 2 && type <= 0x7F) {
        const std::uint8_t first = size > 0 ? event.Data[0] : 0;
        const std::uint8_t second = size > 1 ? event.Data[1] : 0;
        Events.push_back(
            TrackEvent::ShortMeta(time, type, static_cast<std::uint32_t>(size), first, second));
    } else {
        // Types above 0x7F also come here, even with little data, so they are kept unchanged until
        // the file is written.
        AppendWide(time, Index<MetaEvent>(), type, event.Data.data(), size);
    }
}

void MIDITrack::AppendWide(std::int32_t time, std::size_t kind, std::uint8_t type, const void* data,
                           std::size_t size) {
    // The new event's index is the current count, so a count equal to MaxWideIndex still fits
    // below the tag bits.
    if (WideEvents.size() > TrackEvent::MaxWideIndex) {
        throw std::length_error("MIDITrack::AppendWide() : too many wide events");
    }
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("MIDITrack::AppendWide() : event too large");
    }
    // Taken before the insert, since the old end of the pool is where this event's bytes begin.
    const std::uint64_t offset = WideBytes.size();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    WideBytes.insert(WideBytes.end(), bytes, bytes + size);
    // The index is read before WideEvents grows, so it names the entry pushed next.
    Events.push_back(TrackEvent::Wide(time, static_cast<std::uint32_t>(WideEvents.size())));
    WideEvents.push_back(
        {offset, static_cast<std::uint32_t>(size), static_cast<std::uint8_t>(kind), type});
}

namespace {

// Copies instead of casting the pointer, as the pool packs bytes of any length together and a
// struct may start at an unaligned offset.
template <typename Kind> Kind StructOf(const std::uint8_t* bytes) {
    Kind event;
    std::memcpy(&event, bytes, sizeof(Kind));
    return event;
}

} // namespace

MIDIEvent MIDITrack::DecodeWide(const WideEvent& wide) const {
    const std::uint8_t* bytes = DataOf(wide);
    switch (wide.Kind) {
    case Index<NoteOffEvent>():
        return StructOf<NoteOffEvent>(bytes);
    case Index<NoteOnEvent>():
        return StructOf<NoteOnEvent>(bytes);
    case Index<PolyphonicAftertouchEvent>():
        return StructOf<PolyphonicAftertouchEvent>(bytes);
    case Index<ControlChangeEvent>():
        return StructOf<ControlChangeEvent>(bytes);
    case Index<ProgramChangeEvent>():
        return StructOf<ProgramChangeEvent>(bytes);
    case Index<ChannelAftertouchEvent>():
        return StructOf<ChannelAftertouchEvent>(bytes);
    case Index<PitchBendEvent>():
        return StructOf<PitchBendEvent>(bytes);
    case Index<SysExEvent>():
        return SysExEvent{std::vector<std::uint8_t>(bytes, bytes + wide.Size)};
    default:
        return MetaEvent{static_cast<MetaEventType>(wide.Type),
                         std::vector<std::uint8_t>(bytes, bytes + wide.Size)};
    }
}

MIDIEvent MIDITrack::Decode(const TrackEvent& event) const {
    if (event.IsTempo()) {
        const std::uint32_t bytes = event.Bytes();
        // The first data byte is the lowest: data 07 A1 20 is held as 0x20A107 and comes back in
        // its original order.
        return MetaEvent{MetaEventType::SetTempo,
                         {static_cast<std::uint8_t>(bytes), static_cast<std::uint8_t>(bytes >> 8),
                          static_cast<std::uint8_t>(bytes >> 16)}};
    }
    if (event.IsShortMeta()) {
        const std::uint32_t bytes = event.Bytes();
        const std::uint8_t data[] = {static_cast<std::uint8_t>(bytes >> 8),
                                     static_cast<std::uint8_t>(bytes >> 16)};
        // Size cuts off the zero padding, so an event of no data bytes comes back empty.
        return MetaEvent{static_cast<MetaEventType>(event.MetaType()),
                         std::vector<std::uint8_t>(data, data + event.Size())};
    }
    if (event.IsWide()) {
        return DecodeWide(WideEvents[event.WideIndex()]);
    }
    // Kind and Channel have a meaning only once the tagged forms above have been ruled out.
    const std::int32_t channel = event.Channel();
    switch (event.Kind()) {
    case 0:
        return NoteOffEvent{channel, KeyOf(event.Data1()), event.Data2()};
    case 1:
        return NoteOnEvent{channel, KeyOf(event.Data1()), event.Data2()};
    case 2:
        return PolyphonicAftertouchEvent{channel, KeyOf(event.Data1()), event.Data2()};
    case 3:
        return ControlChangeEvent{channel, static_cast<ControlChangeNumber>(event.Data1()),
                                  event.Data2()};
    case 4:
        return ProgramChangeEvent{channel, event.Data1()};
    case 5:
        return ChannelAftertouchEvent{channel, event.Data1()};
    default:
        // Joins the two seven-bit halves, low one first: data bytes 0 and 64 give 8192.
        return PitchBendEvent{channel, event.Data1() | event.Data2() << 7};
    }
}

} // namespace TONARC::MIDI
