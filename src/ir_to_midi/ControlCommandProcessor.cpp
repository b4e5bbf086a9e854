/*
 * Adds a controller change whose controller number comes from the command itself, once its three
 * arguments have passed the checks.
 */
#include "ControlCommandProcessor.h"

#include "midi/MIDIEvent.h"

namespace TONARC::IR2MIDI {

using Message::MessageID;

void ControlCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        ValidateArgumentType(command, i, IntKind);
    }
    // Types were checked above because this and the range checks read their arguments with GetInt,
    // which needs an integer.
    ValidateChannel(command);
    ValidateRange(command, 1, 0, 127, MessageID::InvalidControllerNumber);
    ValidateRange(command, 2, 0, 127, MessageID::InvalidControllerValue);
    const std::int32_t channel = GetInt(command, 0);
    GetCompiler()->GetTrackContext(channel).AddEvent(
        0, MIDI::ControlChangeEvent{channel,
                                    static_cast<MIDI::ControlChangeNumber>(GetInt(command, 1)),
                                    GetInt(command, 2)});
}

} // namespace TONARC::IR2MIDI
