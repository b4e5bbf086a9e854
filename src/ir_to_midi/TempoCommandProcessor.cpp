#include "TempoCommandProcessor.h"

#include <cstdint>

namespace TONARC::IR2MIDI {

namespace {
constexpr std::int32_t MaxTempo = 60000000;
}

void TempoCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 1);
    ValidateArgumentType(command, 0, IntKind);
    const std::int32_t tempo = GetInt(command, 0);
    // Below 4 beats per minute the microseconds per quarter note need more than 24 bits; above
    // 60000000 they round down to 0, which no player can play.
    if (tempo < 4 || tempo > MaxTempo) {
        ThrowMessage(Message::MessageID::InvalidTempoValue, command.Location,
                     {std::to_string(tempo)});
    }
    const std::uint32_t microseconds = 60000000u / static_cast<std::uint32_t>(tempo);
    GetCompiler()->GetTrackContext(0).AddEvent(
        0, MIDI::MetaEvent{MIDI::MetaEventType::SetTempo,
                           {static_cast<std::uint8_t>(microseconds >> 16),
                            static_cast<std::uint8_t>(microseconds >> 8),
                            static_cast<std::uint8_t>(microseconds)}});
}

} // namespace TONARC::IR2MIDI
