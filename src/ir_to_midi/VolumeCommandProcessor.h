#pragma once

#include "ControlChangeCommandProcessor.h"

namespace TONARC::IR2MIDI {

/// The volume command (channel, value): controller 7 on the channel's track.
class VolumeCommandProcessor : public ControlChangeCommandProcessor {
  public:
    explicit VolumeCommandProcessor(IIR2MIDICompiler* compiler)
        : ControlChangeCommandProcessor(compiler, MIDI::ControlChangeNumber::ChannelVolume,
                                        Message::MessageID::InvalidVolumeValue) {}
    std::string GetCommandName() const override { return "volume"; }
};

} // namespace TONARC::IR2MIDI
