#pragma once

#include "diagnostics/MessageCallback.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace TONARC::Driver {

/// The pipeline the front end runs: (input name, source text, entry point, callback) to the
/// bytes of the MIDI file, or nothing when compilation failed. The source text is handed
/// over, so that the pipeline can free it once it is no longer needed.
using CompileFunction = std::function<std::optional<std::vector<std::uint8_t>>(
    const std::string&, std::string, const std::string&, Message::MessageCallback)>;

/// The input's file name with its last extension replaced by ".mid", in the current directory.
std::string GetDefaultOutputName(const std::string& inputName);

/// Runs one command line (the arguments without the program name). Version, usage and the
/// front end's own error lines go to `out`, diagnostics to standard error. Returns the exit
/// status: 0 done, 1 compilation failed, 2 bad command line or file.
int RunFrontEnd(const std::vector<std::string>& arguments, std::ostream& out,
                const CompileFunction& compile);

/// Runs a program's work and turns the failures of the environment into one line on `out`
/// and exit status 2: a file that cannot be opened, read or written or is too large, a bad
/// command line, no memory, any other exception; and a line on `out` that cannot be written.
int RunGuarded(std::ostream& out, const std::function<int()>& run);

} // namespace TONARC::Driver
