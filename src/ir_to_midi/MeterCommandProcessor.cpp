/*
 * Turns a meter command into a time signature event on track 0, checking both arguments before the
 * event is added.
 */
#include "MeterCommandProcessor.h"

#include <cstdint>

namespace TONARC::IR2MIDI {

using Message::MessageID;

void MeterCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 2);
    ValidateArgumentType(command, 0, IntKind);
    ValidateArgumentType(command, 1, IntKind);
    // The upper bound is the most that the event's single byte for the beats can hold.
    ValidateRange(command, 0, 1, 255, MessageID::InvalidMeterNumerator);
    const std::int32_t beats = GetInt(command, 0);
    const std::int32_t noteValue = GetInt(command, 1);
    // The event stores the note value as a power of two, so 8 gives 3; zero, negatives, 12 or 64
    // match nothing and leave 6.
    std::uint8_t power = 0;
    while (power <= 5 && (1 << power) != noteValue) {
        ++power;
    }
    if (power > 5) {
        ThrowMessage(MessageID::InvalidMeterDenominator, command.Location,
                     {std::to_string(noteValue)});
    }
    // The metronome clicks once per beat: 24 clocks make a quarter note; eight 32nd notes make
    // a quarter note.
    const auto clocks = static_cast<std::uint8_t>(96 / noteValue);
    GetCompiler()->GetTrackContext(0).AddEvent(
        0, MIDI::MetaEvent{MIDI::MetaEventType::TimeSignature,
                           {static_cast<std::uint8_t>(beats), power, clocks, 8}});
}

} // namespace TONARC::IR2MIDI
