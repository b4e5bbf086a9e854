/*
 * Checks a pitchbend command and adds its value, shifted to be non-negative, to the track its
 * first argument selects.
 */
#include "PitchBendCommandProcessor.h"

#include "midi/MIDIEvent.h"

namespace TONARC::IR2MIDI {

void PitchBendCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 2);
    ValidateArgumentType(command, 0, IntKind);
    ValidateArgumentType(command, 1, IntKind);
    ValidateChannel(command);
    // These bounds keep the shifted value within 14 bits: -8192 becomes 0 and 8191 becomes 16383.
    ValidateRange(command, 1, -8192, 8191, Message::MessageID::InvalidPitchBendValue);
    const std::int32_t channel = GetInt(command, 0);
    // The event holds the 14-bit value, whose centre is 8192.
    GetCompiler()->GetTrackContext(channel).AddEvent(
        0, MIDI::PitchBendEvent{channel, GetInt(command, 1) + 8192});
}

} // namespace TONARC::IR2MIDI
