#pragma once

#include "ICommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The volume command (channel, value): controller 7 on the channel's track.
class VolumeCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "volume"; }
    void Process(const AST::Command& command) override;
};

} // namespace TONARC::IR2MIDI
