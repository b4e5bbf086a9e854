/*
 * Adds one change of a fixed controller to the channel's track, with time 0; every check comes
 * first, so a refused command adds nothing.
 */
#include "ControlChangeCommandProcessor.h"

namespace TONARC::IR2MIDI {

void ControlChangeCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 2);
    ValidateArgumentType(command, 0, IntKind);
    ValidateArgumentType(command, 1, IntKind);
    ValidateChannel(command);
    ValidateValue(command, InvalidValue);
    const std::int32_t channel = GetInt(command, 0);
    GetCompiler()->GetTrackContext(channel).AddEvent(
        0, MIDI::ControlChangeEvent{channel, Control, GetInt(command, 1)});
}

} // namespace TONARC::IR2MIDI
