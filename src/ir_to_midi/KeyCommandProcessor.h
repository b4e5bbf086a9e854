#pragma once

#include "ICommandProcessor.h"

#include <optional>
#include <string>

namespace TONARC::IR2MIDI {

/// The key command (tonic, optionally major or minor): a key signature meta event on track 0.
class KeyCommandProcessor : public ICommandProcessor {
  public:
    using ICommandProcessor::ICommandProcessor;
    std::string GetCommandName() const override { return "key"; }
    void Process(const AST::Command& command) override;

    /// The sharps (positive) or flats (negative) of a major key whose tonic is spelt as a
    /// note is (C, Fs, Bf, Cff); nothing for any other text.
    static std::optional<int> MajorKeySharps(const std::string& tonic);
};

} // namespace TONARC::IR2MIDI
