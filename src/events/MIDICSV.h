#pragma once

#include "midi/MIDIEvent.h"

#include <ostream>

namespace TONARC::Events {

/// The file as comma-separated records, exactly as the midicsv program prints the bytes the
/// file model is written as: a header record, each track between Start_track and End_track
/// at absolute times, and End_of_file.
void WriteMIDICSV(std::ostream& out, const MIDI::MIDIFile& file);

} // namespace TONARC::Events
