#pragma once

#include "ICommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The pitchbend command (track, value from -8192 to 8191, 0 the centre).
class PitchBendCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "pitchbend"; }
    void Process(const AST::Command& command) override;
};

} // namespace TONARC::IR2MIDI
