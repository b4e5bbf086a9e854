#pragma once

#include "ICommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The control command (track, controller number, value): any controller change.
class ControlCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "control"; }
    void Process(const AST::Command& command) override;
};

} // namespace TONARC::IR2MIDI
