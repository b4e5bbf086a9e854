#pragma once

#include "ICommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The swing command (track, percent, optionally 8 or 16): from the current time on, the
/// track's channel events are placed on a swung grid of eighths or sixteenths.
class SwingCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "swing"; }
    void Process(const AST::Command& command) override;
};

} // namespace TONARC::IR2MIDI
