#include "MIDIWriterImpl.h"
#include "TrackEventWriter.h"

#include "diagnostics/Exceptions.h"

namespace TONARC::MIDIWriter::Detail {

void MIDIWriterImpl::AppendHeader(const MIDI::MIDIFile& file) {
    AppendString("MThd");
    AppendUInt32(6);
    AppendUInt16(static_cast<std::uint32_t>(file.Format));
    if (file.Tracks.size() > 0xFFFF) {
        throw Exceptions::InvalidArgumentException(
            "MIDIWriterImpl::AppendHeader() : too many tracks");
    }
    AppendUInt16(static_cast<std::uint32_t>(file.Tracks.size()));
    AppendUInt16(static_cast<std::uint32_t>(file.Division));
}

// The events are encoded after a placeholder length, in the file's own buffer, so a large
// track is never copied; the length is filled in once it is known.
void MIDIWriterImpl::AppendTrack(const MIDI::MIDITrack& track) {
    AppendString("MTrk");
    const std::size_t lengthAt = GetBytes().size();
    AppendUInt32(0);
    TrackEventWriter events(TakeBytes());
    events.AppendEvents(track);
    auto& bytes = Buffer();
    bytes = events.TakeBytes();
    const auto length = static_cast<std::uint32_t>(bytes.size() - lengthAt - 4);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[lengthAt + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }
}

} // namespace TONARC::MIDIWriter::Detail
