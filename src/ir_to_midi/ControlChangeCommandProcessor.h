#pragma once

#include "ICommandProcessor.h"
#include "diagnostics/MessageID.h"
#include "midi/MIDIEvent.h"

namespace TONARC::IR2MIDI {

/// A command (channel, value) that sets one controller on the channel's track; a value
/// outside 0 to 127 is reported with the command's own message.
class ControlChangeCommandProcessor : public ICommandProcessor {
  public:
    ControlChangeCommandProcessor(IIR2MIDICompiler* compiler, MIDI::ControlChangeNumber control,
                                  Message::MessageID invalidValue)
        : ICommandProcessor(compiler), Control(control), InvalidValue(invalidValue) {}
    void Process(const AST::Command& command) override;

  private:
    MIDI::ControlChangeNumber Control;
    Message::MessageID InvalidValue;
};

} // namespace TONARC::IR2MIDI
