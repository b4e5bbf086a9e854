#pragma once

#include "ICommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The panpot command (channel, value): controller 10 on the channel's track.
class PanpotCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "panpot"; }
    void Process(const AST::Command& command) override;
};

} // namespace TONARC::IR2MIDI
