#pragma once

#include "ICommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The tempo command (beats per minute): a tempo meta event on track 0.
class TempoCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "tempo"; }
    void Process(const AST::Command& command) override;
};

} // namespace TONARC::IR2MIDI
