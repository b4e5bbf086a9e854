#pragma once

#include "ControlChangeCommandProcessor.h"

#include <string>

namespace TONARC::IR2MIDI {

/// A command (track, value) named after the controller it sets: sustain, modulation,
/// expression, reverb, chorus.
class NamedControllerCommandProcessor : public ControlChangeCommandProcessor {
  public:
    NamedControllerCommandProcessor(IIR2MIDICompiler* compiler, std::string name,
                                    MIDI::ControlChangeNumber control)
        : ControlChangeCommandProcessor(compiler, control,
                                        Message::MessageID::InvalidControllerValue),
          Name(std::move(name)) {}
    std::string GetCommandName() const override { return Name; }

  private:
    std::string Name;
};

} // namespace TONARC::IR2MIDI
