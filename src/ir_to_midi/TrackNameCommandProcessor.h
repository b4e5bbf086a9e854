#pragma once

#include "ICommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The name command (track, text): a track name meta event on that track.
class TrackNameCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "name"; }
    void Process(const AST::Command& command) override;
};

} // namespace TONARC::IR2MIDI
