#pragma once

#include "diagnostics/MessageCallback.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TONARC::Driver {

/// Runs parser, AST-to-IR compiler, IR processor, IR-to-MIDI compiler and MIDI writer in
/// order, stopping at the first that fails. The bytes of the MIDI file when all succeeded.
/// An exception escaping the stages is reported as message 0 through the callback. The text
/// is given up once it has been parsed.
std::optional<std::vector<std::uint8_t>> Compile(const std::string& inputName,
                                                 std::string sourceText,
                                                 const std::string& entryPoint,
                                                 Message::MessageCallback callback);

} // namespace TONARC::Driver
