#include "PlacementLimits.h"

#include "diagnostics/Exceptions.h"

namespace TONARC::IR2MIDI {

using Message::MessageID;
using Message::MessageKind;

std::int32_t CheckedTime(std::int64_t time, const std::string& sourceName) {
    // Negative times never come from the phrase converter, but a wrapped one would be a
    // wrong result rather than an error, so both ends are checked.
    if (!InTimeRange(time)) {
        throw Exceptions::MessageException({MessageKind::Error,
                                            MessageID::TimeOutOfRange,
                                            sourceName,
                                            {0, 0},
                                            {std::to_string(MaxTime)}});
    }
    return static_cast<std::int32_t>(time);
}

} // namespace TONARC::IR2MIDI
