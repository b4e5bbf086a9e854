#pragma once

#include "ControlChangeCommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The panpot command (channel, value): controller 10 on the channel's track.
class PanpotCommandProcessor : public ControlChangeCommandProcessor {
  public:
    explicit PanpotCommandProcessor(IIR2MIDICompiler* compiler)
        : ControlChangeCommandProcessor(compiler, MIDI::ControlChangeNumber::Pan,
                                        Message::MessageID::InvalidPanpotValue) {}
    std::string GetCommandName() const override { return "panpot"; }
};

} // namespace TONARC::IR2MIDI
