#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace TONARC::Driver {

/// The command line of tonarc-events (the arguments without the program name): compiles the
/// source as tonarc does, with the same messages on standard error, and prints its events or
/// writes the MIDI file, whole or from a point. The source "-" is read from `in`; the listing,
/// the MIDI file for "-o -", the version, the usage and the error lines go to `out`. Returns
/// the exit status: 0 done, 1 compilation failed, 2 bad command line or file.
int RunEventsFrontEnd(const std::vector<std::string>& arguments, std::istream& in,
                      std::ostream& out);

} // namespace TONARC::Driver
