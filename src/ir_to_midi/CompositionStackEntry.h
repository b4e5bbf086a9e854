#pragma once

#include "diagnostics/SourceLocation.h"
#include "ir/IR.h"

#include <string>

namespace TONARC::IR2MIDI {

/// A composition being compiled and the insert command that started it ({0, 0} for the entry).
struct CompositionStackEntry {
    std::string Name;
    Message::SourceLocation Location;
    IR::Index Index = 0;
};

} // namespace TONARC::IR2MIDI
