/*
 * Turns a MIDI model into file bytes by passing one buffer through the header and then each track
 * in order.
 */
#include "MIDIWriter.h"
#include "MIDIWriterImpl.h"
#include "TrackEventWriter.h"
#include "VariableLengthValue.h"

#include "diagnostics/Exceptions.h"

namespace TONARC::MIDIWriter {

namespace Detail {

void ThrowVariableLengthValueTooLarge() {
    throw Exceptions::InvalidArgumentException("ToVariableLengthValue() : n is too large");
}

} // namespace Detail

std::vector<std::uint8_t> WriteMIDI(const MIDI::MIDIFile& file) {
    Detail::MIDIWriterImpl writer;
    // Room for the whole file at once: the header, and each track's header and events.
    std::size_t expected = 14;
    for (const auto& track : file.Tracks) {
        // The 8 bytes are the chunk's tag and length; the event part is an estimate, and the
        // buffer can still grow past it.
        expected += 8 + Detail::TrackEventWriter::ExpectedSize(track);
    }
    writer.Reserve(expected);
    writer.AppendHeader(file);
    for (const auto& track : file.Tracks) {
        writer.AppendTrack(track);
    }
    return writer.TakeBytes();
}

std::vector<std::uint8_t> ToVariableLengthValue(std::uint32_t n) {
    std::uint8_t bytes[Detail::MaxVariableLengthSize];
    // The encoder returns the end of what it wrote, which bounds the copy: 200 gives 81 48.
    return std::vector<std::uint8_t>(bytes, Detail::PutVariableLengthValue(n, bytes));
}

} // namespace TONARC::MIDIWriter
