#include "MIDIWriter.h"
#include "MIDIWriterImpl.h"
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
    writer.AppendHeader(file);
    for (const auto& track : file.Tracks) {
        writer.AppendTrack(track);
    }
    return writer.TakeBytes();
}

std::vector<std::uint8_t> ToVariableLengthValue(std::uint32_t n) {
    std::uint8_t bytes[Detail::MaxVariableLengthSize];
    return std::vector<std::uint8_t>(bytes, Detail::PutVariableLengthValue(n, bytes));
}

} // namespace TONARC::MIDIWriter
