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

namespace {
constexpr std::size_t MetaKind =
    MIDI::Detail::IndexOf<MIDI::MetaEvent>(static_cast<const MIDI::MIDIEvent*>(nullptr));
} // namespace

void TrackContext::ApplySwing() {
    for (std::size_t change = 0; change < SwingChanges.size(); ++change) {
        const SwingGrid& grid = SwingChanges[change].Grid;
        const std::size_t end = change + 1 < SwingChanges.size()
                                    ? SwingChanges[change + 1].FirstEvent
                                    : Track.Events.size();
        for (std::size_t i = SwingChanges[change].FirstEvent; i < end; ++i) {
            MIDI::TrackEvent& event = Track.Events[i];
            if (Track.KindOf(event) != MetaKind) {
                event.Time = CheckedTime(grid.Place(event.Time), Limits->SourceName);
            }
        }
    }
    SwingChanges.clear();
}

} // namespace TONARC::IR2MIDI
