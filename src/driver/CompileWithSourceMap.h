#pragma once

#include "diagnostics/MessageCallback.h"
#include "midi/MIDIEvent.h"
#include "source_map/SourceMap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TONARC::Driver {

/// A compiled source with everything known about it: the file as a model and as bytes, and
/// where each of its events came from.
struct Compilation {
    MIDI::MIDIFile MIDI;
    std::vector<std::uint8_t> Bytes;
    SourceMapping::SourceMap Map;
};

/// Compiles as Compile does, with the same messages through the callback and the same bytes,
/// and also records the source map. Nothing when compilation failed.
std::optional<Compilation> CompileWithSourceMap(const std::string& inputName,
                                                const std::string& sourceText,
                                                const std::string& entryPoint,
                                                Message::MessageCallback callback);

} // namespace TONARC::Driver
