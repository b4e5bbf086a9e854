/*
 * Records a swing change on the track instead of moving events: SetSwing notes how many events are
 * already placed, and ApplySwing later shifts those that follow.
 */
#include "SwingCommandProcessor.h"

namespace TONARC::IR2MIDI {

using Message::MessageID;

void SwingCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 2, 3);
    for (std::size_t i = 0; i < command.Arguments.size(); ++i) {
        ValidateArgumentType(command, i, IntKind);
    }
    ValidateChannel(command);
    ValidateRange(command, 1, 50, 75, MessageID::InvalidSwingValue);
    // Without a third argument this is false and the check below is skipped, which leaves eighths,
    // 960 ticks a pair.
    const bool sixteenths = command.Arguments.size() == 3 && GetInt(command, 2) == 16;
    if (command.Arguments.size() == 3 && !sixteenths && GetInt(command, 2) != 8) {
        ThrowMessage(MessageID::InvalidSwingGrid, command.Location,
                     {std::to_string(GetInt(command, 2))});
    }
    GetCompiler()
        ->GetTrackContext(GetInt(command, 0))
        .SetSwing(SwingGrid{GetInt(command, 1), sixteenths ? 480 : 960});
}

} // namespace TONARC::IR2MIDI
