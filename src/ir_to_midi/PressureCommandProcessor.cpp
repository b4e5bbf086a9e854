/*
 * Turns a command of two integers into one channel aftertouch event; the types are checked before
 * the values are read, and relative time 0 places it at the track's BaseTime.
 */
#include "PressureCommandProcessor.h"

#include "midi/MIDIEvent.h"

namespace TONARC::IR2MIDI {

void PressureCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 2);
    ValidateArgumentType(command, 0, IntKind);
    ValidateArgumentType(command, 1, IntKind);
    ValidateChannel(command);
    ValidateValue(command, Message::MessageID::InvalidPressureValue);
    const std::int32_t channel = GetInt(command, 0);
    GetCompiler()->GetTrackContext(channel).AddEvent(
        0, MIDI::ChannelAftertouchEvent{channel, GetInt(command, 1)});
}

} // namespace TONARC::IR2MIDI
