#pragma once

#include "ICommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The meter command (beats, note value): a time signature meta event on track 0.
class MeterCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "meter"; }
    void Process(const AST::Command& command) override;
};

} // namespace TONARC::IR2MIDI
