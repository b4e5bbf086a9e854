#pragma once

#include "ICommandProcessor.h"

#include <cstdint>

namespace TONARC::IR2MIDI {

/// The program command (channel, program): a program change on the channel's track.
class ProgramCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "program"; }
    void Process(const AST::Command& command) override;

    // The program number from argument 2: a small integer or a General MIDI instrument name;
    // anything else throws InvalidArgumentException.
    int operator()(const std::int32_t& program) const;
    int operator()(const double& program) const;
    int operator()(const std::string& program) const;
};

} // namespace TONARC::IR2MIDI
