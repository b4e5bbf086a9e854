/*
 * Copies the string's bytes unchanged into a meta event of the type given at construction, placed
 * at the BaseTime of track 0.
 */
#include "TextCommandProcessor.h"

namespace TONARC::IR2MIDI {

void TextCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 1);
    ValidateArgumentType(command, 0, StringKind);
    const auto& text = std::get<std::string>(command.Arguments[0].Value);
    GetCompiler()->GetTrackContext(0).AddEvent(
        0, MIDI::MetaEvent{Type, std::vector<std::uint8_t>(text.begin(), text.end())});
}

} // namespace TONARC::IR2MIDI
