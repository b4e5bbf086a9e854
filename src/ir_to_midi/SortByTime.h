#pragma once

#include "diagnostics/SourceLocation.h"
#include "midi/MIDIEvent.h"

#include <vector>

namespace TONARC::IR2MIDI {

/// Orders the events by Time (signed), keeping the order in which they were placed among
/// events of one tick: the result of a stable sort. A track that had to be sorted keeps room
/// for one more event, the end-of-track event that closes it.
void SortByTime(std::vector<MIDI::TrackEvent>& events);

/// The same order, with each event's origin moved along with it.
void SortByTime(std::vector<MIDI::TrackEvent>& events,
                std::vector<Message::SourceLocation>& origins);

} // namespace TONARC::IR2MIDI
