#pragma once

#include "ICommandProcessor.h"
#include "midi/MIDIEvent.h"

#include <string>

namespace TONARC::IR2MIDI {

/// A command ("text") that writes its text as a meta event of one type on track 0: title,
/// copyright, marker and text.
class TextCommandProcessor : public ICommandProcessor {
  public:
    TextCommandProcessor(IIR2MIDICompiler* compiler, std::string name, MIDI::MetaEventType type)
        : ICommandProcessor(compiler), Name(std::move(name)), Type(type) {}
    std::string GetCommandName() const override { return Name; }
    void Process(const AST::Command& command) override;

  private:
    std::string Name;
    MIDI::MetaEventType Type;
};

} // namespace TONARC::IR2MIDI
