#pragma once

#include "ICommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The pressure command (track, value): channel pressure on that track.
class PressureCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "pressure"; }
    void Process(const AST::Command& command) override;
};

} // namespace TONARC::IR2MIDI
