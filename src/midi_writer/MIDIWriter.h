#pragma once

#include "midi/MIDIEvent.h"

#include <cstdint>
#include <vector>

namespace TONARC::MIDIWriter {

/// The bytes of the whole file; throws InvalidArgumentException for a model that cannot be
/// written (a field out of range, a delta or length too large, too many tracks).
std::vector<std::uint8_t> WriteMIDI(const MIDI::MIDIFile& file);

/// The variable-length quantity of n, big-endian groups of seven bits; throws
/// InvalidArgumentException for n of 0x10000000 or more.
std::vector<std::uint8_t> ToVariableLengthValue(std::uint32_t n);

} // namespace TONARC::MIDIWriter
