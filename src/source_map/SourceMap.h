#pragma once

#include "diagnostics/SourceLocation.h"

#include <string>
#include <vector>

namespace TONARC::SourceMapping {

/// The text a phrase or composition definition takes: from its first attribute list or
/// keyword up to just past its closing brace.
struct DefinitionRange {
    std::string Name;
    Message::SourceLocation Begin;
    Message::SourceLocation End;
};

/// Where each event of a compiled MIDI file came from, and where the definitions are.
struct SourceMap {
    std::string SourceName;
    /// In source order.
    std::vector<DefinitionRange> Phrases;
    std::vector<DefinitionRange> Compositions;
    /// Per track of the file, one position per event, in the track's order: the note or the
    /// command that made it; line 0 where there is none (an end-of-track event).
    std::vector<std::vector<Message::SourceLocation>> Origins;
};

} // namespace TONARC::SourceMapping
