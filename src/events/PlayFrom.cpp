/*
 * Finds the tick to start playing from for a place in the source, and cuts the piece so that it
 * starts at that tick. FindFirstNoteFrom searches the tracks for the nearest note-on by source
 * position, and PlayFrom hands each track to TrackFrom. There, SettingOf tells which earlier
 * events still matter at the cut, and PairNotes tells which note endings belong to notes that are
 * cut away. Tracks are handled separately, so a setting stays in the track it came from.
 */
#include "PlayFrom.h"

#include "NotePairs.h"
#include "syntax_tree/Overloaded.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <variant>

namespace TONARC::Events {

namespace {

constexpr std::int64_t EndOfTrackDelay = 50;

// What a setting sets, so that a later one of the same kind replaces it; kind -1 for an
// event that sets nothing.
using SettingKey = std::tuple<int, std::int32_t, int>;

// The key is the kind, the channel and a number within the kind. Controller 7 on channel 0 gives
// {1, 0, 7}, so it replaces an earlier controller 7 there but not a controller 10.
SettingKey SettingOf(const MIDI::MIDIEvent& event) {
    return std::visit(Overloaded{
                          [](const MIDI::ProgramChangeEvent& e) {
                              return SettingKey{0, e.Channel, 0};
                          },
                          [](const MIDI::ControlChangeEvent& e) {
                              return SettingKey{1, e.Channel, static_cast<int>(e.Control)};
                          },
                          [](const MIDI::PitchBendEvent& e) {
                              return SettingKey{2, e.Channel, 0};
                          },
                          [](const MIDI::MetaEvent& e) {
                              const auto type = static_cast<std::uint8_t>(e.Type);
                              // These have no channel, so 0 stands in its place and the meta type
                              // keeps tempo, meter and key apart.
                              const bool kept = e.Type == MIDI::MetaEventType::SetTempo ||
                                                e.Type == MIDI::MetaEventType::TimeSignature ||
                                                e.Type == MIDI::MetaEventType::KeySignature;
                              return SettingKey{kept ? 3 : -1, 0, type};
                          },
                          [](const MIDI::NoteOffEvent&) {
                              return SettingKey{-1, 0, 0};
                          },
                          [](const MIDI::NoteOnEvent&) {
                              return SettingKey{-1, 0, 0};
                          },
                          [](const MIDI::PolyphonicAftertouchEvent&) {
                              return SettingKey{-1, 0, 0};
                          },
                          [](const MIDI::ChannelAftertouchEvent&) {
                              return SettingKey{-1, 0, 0};
                          },
                          [](const MIDI::SysExEvent&) {
                              return SettingKey{-1, 0, 0};
                          },
                      },
                      event);
}

bool IsEndOfTrack(const MIDI::MIDIEvent& event) {
    const auto* meta = std::get_if<MIDI::MetaEvent>(&event);
    return meta != nullptr && meta->Type == MIDI::MetaEventType::EndOfTrack;
}

PlacedTrack TrackFrom(const PlacedTrack& track, std::int64_t tick) {
    // Paired over the whole track before cutting, since a note-off after the tick can only be
    // known as an orphan while its note-on is still there.
    const std::vector<std::size_t> partners = PairNotes(track);
    std::map<SettingKey, std::size_t> settings;
    std::size_t first = 0;
    // The track must be in tick order: the loop stops at the first event at or after the tick, and
    // first splits the track there.
    for (; first < track.size() && track[first].Tick < tick; ++first) {
        const SettingKey key = SettingOf(track[first].Event);
        if (std::get<0>(key) >= 0) {
            settings[key] = first;
        }
    }
    // A setting made again at the tick itself needs no earlier value.
    for (std::size_t i = first; i < track.size() && track[i].Tick == tick; ++i) {
        // An event that sets nothing has kind -1, which is not stored in the map, so erasing it
        // does nothing.
        settings.erase(SettingOf(track[i].Event));
    }
    std::vector<std::size_t> kept;
    for (const auto& setting : settings) {
        kept.push_back(setting.second);
    }
    // The map is ordered by key, not by time; sorting the indexes brings back the order of the
    // track.
    std::sort(kept.begin(), kept.end());
    PlacedTrack result;
    for (const std::size_t i : kept) {
        result.push_back({0, track[i].Event, track[i].Origin});
    }
    for (std::size_t i = first; i < track.size(); ++i) {
        const PlacedEvent& event = track[i];
        // Both kinds are looked at because a note-on with velocity 0 can end a note too. A note-on
        // that starts a note has its partner after it, so it passes the test below.
        const bool endsEarlierNote = std::holds_alternative<MIDI::NoteOffEvent>(event.Event) ||
                                     std::holds_alternative<MIDI::NoteOnEvent>(event.Event);
        if (IsEndOfTrack(event.Event) ||
            (endsEarlierNote && partners[i] != NoPartner && partners[i] < first)) {
            continue;
        }
        result.push_back({event.Tick - tick, event.Event, event.Origin});
    }
    const std::int64_t last = result.empty() ? 0 : result.back().Tick;
    // The old end of track was dropped above, so exactly one is added. Cutting at 960 moves a last
    // event at 1440 to 480 and ends the track at 530; an empty result ends at 50.
    result.push_back(
        {last + EndOfTrackDelay, MIDI::MetaEvent{MIDI::MetaEventType::EndOfTrack, {}}, {}});
    return result;
}

} // namespace

std::optional<std::int64_t> FindFirstNoteFrom(const std::vector<PlacedTrack>& tracks,
                                              std::uint64_t line, std::uint64_t column,
                                              const SourceMapping::ColumnCounter& columns) {
    using Position = std::pair<std::uint64_t, std::uint64_t>;
    // Pairs compare by line first and then by column, so (4, 9) comes before (5, 1).
    const Position from{line, column};
    std::optional<Position> best;
    std::optional<std::int64_t> start;
    for (const auto& track : tracks) {
        for (const auto& event : track) {
            if (event.Origin.Line == 0 || !std::holds_alternative<MIDI::NoteOnEvent>(event.Event)) {
                continue;
            }
            const Position at{event.Origin.Line, columns.CharacterColumn(event.Origin)};
            if (at < from || (best && *best < at)) {
                continue;
            }
            if (!best || at < *best) {
                best = at;
                start = event.Tick;
            } else {
                // One source position may be played several times, also in different tracks, so
                // the lowest tick wins. From (4, 1), notes at (5, 3) on tick 960 and at (4, 7) on
                // ticks 1920 and 480 give 480.
                start = std::min(*start, event.Tick);
            }
        }
    }
    return start;
}

std::vector<PlacedTrack> PlayFrom(const std::vector<PlacedTrack>& tracks, std::int64_t tick) {
    std::vector<PlacedTrack> result;
    result.reserve(tracks.size());
    for (const auto& track : tracks) {
        result.push_back(TrackFrom(track, tick));
    }
    return result;
}

} // namespace TONARC::Events
