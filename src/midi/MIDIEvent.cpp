#include "MIDIEvent.h"

#include <stdexcept>
#include <utility>

namespace TONARC::MIDI {

namespace {

// Decode reads the alternatives held in place by their numbers.
static_assert(Detail::IndexOf<NoteOffEvent>(static_cast<const MIDIEvent*>(nullptr)) == 0);
static_assert(Detail::IndexOf<ControlChangeEvent>(static_cast<const MIDIEvent*>(nullptr)) == 3);
static_assert(Detail::IndexOf<PitchBendEvent>(static_cast<const MIDIEvent*>(nullptr)) == 6);

NoteNumber KeyOf(std::uint8_t key) { return NoteNumber(key % 12, key / 12); }

} // namespace

void MIDITrack::AppendVariant(std::int32_t time, MIDIEvent event) {
    std::visit([&](auto&& e) { Append(time, std::move(e)); }, std::move(event));
}

void MIDITrack::AppendWide(std::int32_t time, MIDIEvent event) {
    if (WideEvents.size() > TrackEvent::MaxWideIndex) {
        throw std::length_error("MIDITrack::AppendWide() : too many wide events");
    }
    Events.push_back(TrackEvent::Wide(time, static_cast<std::uint32_t>(WideEvents.size())));
    WideEvents.push_back(std::move(event));
}

MIDIEvent MIDITrack::Decode(const TrackEvent& event) const {
    if (event.IsWide()) {
        return WideEvents[event.WideIndex()];
    }
    const std::int32_t channel = event.Channel();
    switch (event.Kind()) {
    case 0:
        return NoteOffEvent{channel, KeyOf(event.Data1()), event.Data2()};
    case 1:
        return NoteOnEvent{channel, KeyOf(event.Data1()), event.Data2()};
    case 2:
        return PolyphonicAftertouchEvent{channel, KeyOf(event.Data1()), event.Data2()};
    case 3:
        return ControlChangeEvent{channel, static_cast<ControlChangeNumber>(event.Data1()),
                                  event.Data2()};
    case 4:
        return ProgramChangeEvent{channel, event.Data1()};
    case 5:
        return ChannelAftertouchEvent{channel, event.Data1()};
    default:
        return PitchBendEvent{channel, event.Data1() | event.Data2() << 7};
    }
}

} // namespace TONARC::MIDI
