/*
 * Copies the text byte for byte into a track name event at the chosen track's BaseTime; the string
 * check comes before std::get, which throws when another type is held.
 */
#include "TrackNameCommandProcessor.h"

namespace TONARC::IR2MIDI {

void TrackNameCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 2);
    ValidateArgumentType(command, 0, IntKind);
    ValidateArgumentType(command, 1, StringKind);
    ValidateChannel(command);
    const auto& text = std::get<std::string>(command.Arguments[1].Value);
    GetCompiler()
        ->GetTrackContext(GetInt(command, 0))
        .AddEvent(0, MIDI::MetaEvent{MIDI::MetaEventType::TrackName,
                                     std::vector<std::uint8_t>(text.begin(), text.end())});
}

} // namespace TONARC::IR2MIDI
