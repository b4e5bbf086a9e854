#include "TrackContext.h"

#include "diagnostics/Exceptions.h"

namespace TONARC::IR2MIDI {

using Message::MessageID;
using Message::MessageKind;

// A time out of range is reported as such, also at the event limit.
void TrackContext::ThrowPlacementError(std::int64_t time) const {
    CheckedTime(time, Limits->SourceName);
    throw Exceptions::MessageException({MessageKind::Error,
                                        MessageID::TooManyEvents,
                                        Limits->SourceName,
                                        {0, 0},
                                        {std::to_string(MaxEvents)}});
}

} // namespace TONARC::IR2MIDI
