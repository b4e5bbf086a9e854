#include "TrackEventWriter.h"
#include "VariableLengthValue.h"

#include "diagnostics/Exceptions.h"
#include "memory/HugePages.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace TONARC::MIDIWriter::Detail {

namespace {

constexpr std::uint8_t DataByteMaximum = 0x7F;
// The room an event held in place may write into: a delta of one or two bytes is stored with
// its bytes as eight, a longer one is followed by the bytes stored as four.
constexpr std::size_t MaxInPlaceSize = 2 + 8;
static_assert(MaxInPlaceSize >= MaxVariableLengthSize + 4);

// The room a meta event held in place may write into: its delta, FF, its type and its length,
// then its data bytes stored as four.
constexpr std::size_t MaxShortMetaSize = MaxVariableLengthSize + 3 + 4;

// A channel event is at most three bytes; sysex and meta events add their data.
std::size_t MaxEncodedSize(const MIDI::WideEvent& wide) {
    return 2 + MaxVariableLengthSize + wide.Size;
}

// A length beyond 32 bits must fail like any other length that is too large, not wrap.
std::uint32_t LengthValue(std::size_t size) {
    constexpr std::size_t Largest = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(std::min(size, Largest));
}

} // namespace

void TrackEventWriter::ThrowOutOfRange() {
    throw Exceptions::InvalidArgumentException("TrackEventWriter::ToUInt8() : out of range");
}

// The buffer is grown ahead of the cursor in large steps and trimmed to the bytes written
// at the end, so an event costs no allocation. Events held in place are written in runs that
// the room ahead holds whole, with no check of the room per event.
void TrackEventWriter::AppendEvents(const MIDI::MIDITrack& track) {
    auto& bytes = Buffer();
    std::size_t used = bytes.size();
    const std::size_t start = used;
    const std::size_t expected = used + ExpectedSize(track);
    const MIDI::TrackEvent* event = track.Events.data();
    const MIDI::TrackEvent* const end = event + track.Events.size();
    while (event != end) {
        const MIDI::WideEvent* wide =
            event->IsWide() ? &track.WideEvents[event->WideIndex()] : nullptr;
        const std::size_t needed = wide ? MaxVariableLengthSize + MaxEncodedSize(*wide)
                                   : event->IsChannelInPlace() ? MaxInPlaceSize
                                                               : MaxShortMetaSize;
        if (bytes.size() - used < needed) {
            // Past the estimate, the track's part grows by half at a time: the tracks before
            // it are not counted, so a file of many tracks is not doubled for each of them.
            const std::size_t size = std::max(expected, used + needed + (used - start) / 2);
            bytes.reserve(size);
            Memory::AdviseHugePagesFor(bytes);
            bytes.resize(size);
        }
        Cursor = bytes.data() + used;
        if (wide != nullptr) {
            PutVariableLengthValue(static_cast<std::uint32_t>(event->Time));
            PutWide(track, *wide);
            ++event;
        } else if (!event->IsChannelInPlace()) {
            PutVariableLengthValue(static_cast<std::uint32_t>(event->Time));
            PutShortMeta(*event);
            ++event;
        } else {
            const std::size_t room = (bytes.size() - used) / MaxInPlaceSize;
            const MIDI::TrackEvent* const last =
                event + std::min(room, static_cast<std::size_t>(end - event));
            while (event != last && event->IsChannelInPlace()) {
                PutInPlace(*event);
                ++event;
            }
        }
        used = static_cast<std::size_t>(Cursor - bytes.data());
    }
    bytes.resize(used);
    Cursor = nullptr;
}

namespace {

// Stores the low n bytes of the value at out, least significant first, and may store up to
// eight: the bytes past n are overwritten by what follows or trimmed.
template <std::size_t N> void StoreLittleEndian(std::uint8_t* out, std::uint64_t value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(out, &value, N);
#else
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
#endif
}

} // namespace

// Events held in place were checked when they were stored: every value fits. A delta of one
// or two bytes is stored together with the event's bytes.
void TrackEventWriter::PutInPlace(const MIDI::TrackEvent& event) {
    const auto delta = static_cast<std::uint32_t>(event.Time);
    const std::uint64_t bytes = event.Bytes();
    const std::size_t size = event.Size();
    if (delta < 0x80) {
        StoreLittleEndian<8>(Cursor, delta | bytes << 8);
        Cursor += 1 + size;
    } else if (delta < 0x4000) {
        StoreLittleEndian<8>(Cursor, (0x80 | delta >> 7) | (delta & 0x7F) << 8 | bytes << 16);
        Cursor += 2 + size;
    } else {
        PutVariableLengthValue(delta);
        StoreLittleEndian<4>(Cursor, bytes);
        Cursor += size;
    }
}

// A set-tempo event holds its three data bytes, any other meta event held in place its type
// and up to two data bytes, each first byte lowest.
void TrackEventWriter::PutShortMeta(const MIDI::TrackEvent& event) {
    Put(0xFF);
    if (event.IsTempo()) {
        Put(static_cast<std::uint8_t>(MIDI::MetaEventType::SetTempo));
        Put(3);
        StoreLittleEndian<4>(Cursor, event.Bytes());
        Cursor += 3;
    } else {
        const std::size_t size = event.Size();
        Put(event.MetaType());
        Put(static_cast<std::uint8_t>(size));
        StoreLittleEndian<4>(Cursor, event.Bytes() >> 8);
        Cursor += size;
    }
}

// A channel message is wide only when a value is out of range or its key comes from another
// name or octave; it is written, or rejected, as the struct it was appended as.
void TrackEventWriter::PutWide(const MIDI::MIDITrack& track, const MIDI::WideEvent& wide) {
    constexpr std::size_t SysExKind =
        MIDI::Detail::IndexOf<MIDI::SysExEvent>(static_cast<const MIDI::MIDIEvent*>(nullptr));
    constexpr std::size_t MetaKind =
        MIDI::Detail::IndexOf<MIDI::MetaEvent>(static_cast<const MIDI::MIDIEvent*>(nullptr));
    if (wide.Kind == SysExKind) {
        // The length counts the data and the closing F7.
        Put(0xF0);
        PutVariableLengthValue(LengthValue(std::size_t{wide.Size} + 1));
        PutData(track.DataOf(wide), wide.Size);
        Put(0xF7);
    } else if (wide.Kind == MetaKind) {
        Put(0xFF);
        Put(ToUInt8(wide.Type, DataByteMaximum));
        PutVariableLengthValue(wide.Size);
        PutData(track.DataOf(wide), wide.Size);
    } else {
        std::visit(*this, track.DecodeWide(wide));
    }
}

std::size_t TrackEventWriter::ExpectedSize(const MIDI::MIDITrack& track) {
    // A note event with its delta takes four or five bytes.
    return track.Events.size() * 5;
}

void TrackEventWriter::PutVariableLengthValue(std::uint32_t n) {
    Cursor = Detail::PutVariableLengthValue(n, Cursor);
}

std::uint8_t TrackEventWriter::Status(std::uint8_t base, std::int32_t channel) {
    return static_cast<std::uint8_t>(ToUInt8(base, 0xFF) | ToUInt8(channel, 0x0F));
}

// The key is computed wide so that extreme names or octaves fail the range check
// instead of overflowing.
std::uint8_t TrackEventWriter::Key(const MIDI::NoteNumber& note) {
    const std::int64_t key = std::int64_t{note.Name} + 12 * std::int64_t{note.Octave};
    const bool fits = key >= std::numeric_limits<std::int32_t>::min() &&
                      key <= std::numeric_limits<std::int32_t>::max();
    return ToUInt8(fits ? static_cast<std::int32_t>(key) : -1, DataByteMaximum);
}

void TrackEventWriter::PutData(const std::uint8_t* data, std::size_t size) {
    if (size != 0) {
        std::memcpy(Cursor, data, size);
        Cursor += size;
    }
}

// Every byte of a channel message is narrowed, in order, before any is stored, so that the
// cursor is read and moved once per event.
void TrackEventWriter::Put(std::uint8_t status, std::uint8_t data) {
    Cursor[0] = status;
    Cursor[1] = data;
    Cursor += 2;
}

void TrackEventWriter::Put(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    Cursor[0] = status;
    Cursor[1] = data1;
    Cursor[2] = data2;
    Cursor += 3;
}

void TrackEventWriter::operator()(const MIDI::NoteOffEvent& e) {
    const std::uint8_t status = Status(0x80, e.Channel);
    const std::uint8_t key = Key(e.Note);
    Put(status, key, ToUInt8(e.Velocity, DataByteMaximum));
}

void TrackEventWriter::operator()(const MIDI::NoteOnEvent& e) {
    const std::uint8_t status = Status(0x90, e.Channel);
    const std::uint8_t key = Key(e.Note);
    Put(status, key, ToUInt8(e.Velocity, DataByteMaximum));
}

void TrackEventWriter::operator()(const MIDI::PolyphonicAftertouchEvent& e) {
    const std::uint8_t status = Status(0xA0, e.Channel);
    const std::uint8_t key = Key(e.Note);
    Put(status, key, ToUInt8(e.Value, DataByteMaximum));
}

void TrackEventWriter::operator()(const MIDI::ControlChangeEvent& e) {
    const std::uint8_t status = Status(0xB0, e.Channel);
    const std::uint8_t control = ToUInt8(static_cast<std::int32_t>(e.Control), DataByteMaximum);
    Put(status, control, ToUInt8(e.Value, DataByteMaximum));
}

void TrackEventWriter::operator()(const MIDI::ProgramChangeEvent& e) {
    const std::uint8_t status = Status(0xC0, e.Channel);
    Put(status, ToUInt8(e.Program, DataByteMaximum));
}

void TrackEventWriter::operator()(const MIDI::ChannelAftertouchEvent& e) {
    const std::uint8_t status = Status(0xD0, e.Channel);
    Put(status, ToUInt8(e.Value, DataByteMaximum));
}

// The low seven bits always fit; the high part fails for values outside 0..16383.
void TrackEventWriter::operator()(const MIDI::PitchBendEvent& e) {
    const std::uint8_t status = Status(0xE0, e.Channel);
    const std::uint8_t low = ToUInt8(e.Value & 0x7F, DataByteMaximum);
    Put(status, low, ToUInt8(e.Value >> 7, DataByteMaximum));
}

// The length counts the data and the closing F7.
void TrackEventWriter::operator()(const MIDI::SysExEvent& e) {
    Put(0xF0);
    PutVariableLengthValue(LengthValue(e.Data.size() + 1));
    PutData(e.Data.data(), e.Data.size());
    Put(0xF7);
}

void TrackEventWriter::operator()(const MIDI::MetaEvent& e) {
    Put(0xFF);
    Put(ToUInt8(static_cast<std::int32_t>(e.Type), DataByteMaximum));
    PutVariableLengthValue(LengthValue(e.Data.size()));
    PutData(e.Data.data(), e.Data.size());
}

} // namespace TONARC::MIDIWriter::Detail
