#pragma once

#include "ICommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The insert command: compiles the named composition at the current time.
class InsertCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "insert"; }
    void Process(const AST::Command& command) override;
};

} // namespace TONARC::IR2MIDI
