#pragma once

#include "TrackContext.h"
#include "diagnostics/SourceLocation.h"

#include <string>

namespace TONARC::IR2MIDI {

/// What the command processors see of the compiler.
class IIR2MIDICompiler {
  public:
    virtual ~IIR2MIDICompiler() = default;
    /// The name every message of this stage carries.
    virtual const std::string& GetSourceName() const = 0;
    /// The track's context, creating the track (and every track below it) first if needed.
    virtual TrackContext& GetTrackContext(int trackNumber) = 0;
    /// Compiles the named composition in place; location is the insert command's.
    virtual void CompileComposition(const std::string& name,
                                    const Message::SourceLocation& location) = 0;
    virtual bool HasComposition(const std::string& name) const = 0;
};

} // namespace TONARC::IR2MIDI
