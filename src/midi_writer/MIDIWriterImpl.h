#pragma once

#include "BinaryWriter.h"

#include "midi/MIDIEvent.h"

namespace TONARC::MIDIWriter::Detail {

/// Writes the header chunk and the track chunks of a Standard MIDI File.
class MIDIWriterImpl : public Binary::BinaryWriter {
  public:
    /// Throws InvalidArgumentException when the file has more than 65535 tracks.
    void AppendHeader(const MIDI::MIDIFile& file);
    void AppendTrack(const MIDI::MIDITrack& track);
};

} // namespace TONARC::MIDIWriter::Detail
