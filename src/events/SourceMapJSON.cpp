/*
 * Writes the events of a piece, with the phrases and compositions of its source, as one JSON
 * document. WriteSourceMapJSON prints the head with its closing brace taken off, then streams the
 * tracks and closes the document by hand. For each event it joins the bar position, the fields
 * EventFields gives for its kind, a description, and the source position and phrase from
 * DocumentMaker. Text serializes both the head and the entries, so file text with odd bytes is
 * treated alike in both.
 */
#include "SourceMapJSON.h"

#include "BarClock.h"
#include "BigEndian.h"
#include "EventText.h"
#include "NotePairs.h"
#include "syntax_tree/Overloaded.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <variant>

namespace TONARC::Events {

namespace {

// Fields keep the order they are written in, as the schema lists them.
using json = nlohmann::ordered_json;

bool Before(const Message::SourceLocation& a, const Message::SourceLocation& b) {
    return a.Line < b.Line || (a.Line == b.Line && a.Column < b.Column);
}

// Turns source positions and ranges into JSON. It keeps references only, so the map and the column
// counter must outlive it.
class DocumentMaker {
  public:
    DocumentMaker(const SourceMapping::SourceMap& map, const SourceMapping::ColumnCounter& columns)
        : Map(map), Columns(columns) {}

    json Position(const Message::SourceLocation& location) const {
        if (location.Line == 0) {
            return nullptr;
        }
        return {{"line", location.Line}, {"column", Columns.CharacterColumn(location)}};
    }

    json Range(const SourceMapping::DefinitionRange& range) const {
        return {
            {"name", range.Name}, {"begin", Position(range.Begin)}, {"end", Position(range.End)}};
    }

    // The phrase whose text holds the position; phrases do not overlap.
    json PhraseAt(const Message::SourceLocation& location) const {
        if (location.Line == 0) {
            return nullptr;
        }
        // Finds the first phrase that begins after the position, so the one before it is the only
        // candidate. Map.Phrases must be sorted by where the phrases begin, or the binary search
        // goes astray.
        auto after = std::upper_bound(
            Map.Phrases.begin(), Map.Phrases.end(), location,
            [](const Message::SourceLocation& l, const SourceMapping::DefinitionRange& r) {
                return Before(l, r.Begin);
            });
        // The begin belongs to the phrase and the end does not. With phrases from 3:1 to 5:1 and
        // from 7:1 to 9:1, position 4:2 is in the first, while 5:1 and 6:1 are in none.
        if (after == Map.Phrases.begin() || !Before(location, (after - 1)->End)) {
            return nullptr;
        }
        return (after - 1)->Name;
    }

  private:
    const SourceMapping::SourceMap& Map;
    const SourceMapping::ColumnCounter& Columns;
};

json Note(const char* type, std::int32_t channel, const MIDI::NoteNumber& note, int velocity) {
    return {{"type", type},
            {"channel", channel},
            {"key", note.Key()},
            {"note", NoteName(note.Key())},
            {"velocity", velocity}};
}

// The type number and the raw data are given in each case; the decoded fields are added only when
// the data has the length they need, so a reader can't count on finding them.
json MetaFields(const MIDI::MetaEvent& e) {
    const auto type = static_cast<std::uint8_t>(e.Type);
    json fields = {{"type", "meta"}, {"metaType", type}, {"data", e.Data}};
    const auto& d = e.Data;
    if (type >= 0x01 && type <= 0x07) {
        // The bytes are taken as they are, valid UTF-8 or not; Text deals with that when the entry
        // is written.
        fields["text"] = std::string(d.begin(), d.end());
    } else if (type == 0x51 && d.size() == 3) {
        const std::uint32_t tempo = BigEndian(d);
        fields["microsecondsPerQuarter"] = tempo;
        // A tempo of 500000 gives 120. Zero is caught first, since the division would give
        // infinity, which JSON has no number for.
        fields["bpm"] = tempo == 0 ? 0.0 : 60000000.0 / tempo;
    } else if (type == 0x58 && d.size() == 4 && d[1] < 32) {
        fields["numerator"] = d[0];
        fields["denominator"] = 1u << d[1];
    } else if (type == 0x59 && d.size() == 2) {
        fields["sharps"] = static_cast<std::int8_t>(d[0]);
        fields["minor"] = d[1] != 0;
    }
    return fields;
}

json EventFields(const MIDI::MIDIEvent& event) {
    return std::visit(
        Overloaded{
            [](const MIDI::NoteOffEvent& e) {
                return Note("note-off", e.Channel, e.Note, e.Velocity);
            },
            [](const MIDI::NoteOnEvent& e) {
                return Note("note-on", e.Channel, e.Note, e.Velocity);
            },
            [](const MIDI::PolyphonicAftertouchEvent& e) {
                return json{{"type", "key-pressure"},
                            {"channel", e.Channel},
                            {"key", e.Note.Key()},
                            {"note", NoteName(e.Note.Key())},
                            {"value", e.Value}};
            },
            [](const MIDI::ControlChangeEvent& e) {
                // The field "name" is present for each controller, and null when ControllerName
                // has none for the number.
                const int number = static_cast<int>(e.Control);
                const auto name = ControllerName(number);
                return json{{"type", "controller"},
                            {"channel", e.Channel},
                            {"controller", number},
                            {"name", name ? json(*name) : json(nullptr)},
                            {"value", e.Value}};
            },
            [](const MIDI::ProgramChangeEvent& e) {
                return json{{"type", "program"}, {"channel", e.Channel}, {"program", e.Program}};
            },
            [](const MIDI::ChannelAftertouchEvent& e) {
                return json{
                    {"type", "channel-pressure"}, {"channel", e.Channel}, {"value", e.Value}};
            },
            [](const MIDI::PitchBendEvent& e) {
                return json{{"type", "pitch-bend"}, {"channel", e.Channel}, {"value", e.Value}};
            },
            [](const MIDI::SysExEvent& e) {
                // The data is listed as the event holds it, with no closing F7 added.
                return json{{"type", "sysex"}, {"data", e.Data}};
            },
            [](const MIDI::MetaEvent& e) { return MetaFields(e); },
        },
        event);
}

// Text from the file may hold any bytes; the document stays valid UTF-8.
std::string Text(const json& value) {
    // The -1 keeps the output on one line. Without the replace handler, dump would throw on a byte
    // that is not valid UTF-8; with it, the byte becomes the replacement character.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

// The events are written one by one, so that a long piece is never held as one document.
void WriteSourceMapJSON(std::ostream& out, const std::vector<PlacedTrack>& tracks,
                        std::int32_t format, std::int32_t division,
                        const SourceMapping::SourceMap& map,
                        const SourceMapping::ColumnCounter& columns) {
    const DocumentMaker maker(map, columns);
    const BarClock bars(tracks, division);
    json head = {{"schema", "tonarc-events"},
                 {"version", SourceMapSchemaVersion},
                 {"source", map.SourceName},
                 {"format", format},
                 {"division", division}};
    json phrases = json::array();
    for (const auto& range : map.Phrases) {
        phrases.push_back(maker.Range(range));
    }
    json compositions = json::array();
    for (const auto& range : map.Compositions) {
        compositions.push_back(maker.Range(range));
    }
    head["phrases"] = std::move(phrases);
    head["compositions"] = std::move(compositions);
    std::string opening = Text(head);
    // Takes off the closing brace of the head so that "tracks" can follow as one more field of the
    // same object. The last line written puts the brace back.
    opening.pop_back();
    out << opening << ",\"tracks\":[";
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const auto& track = tracks[t];
        // Indexes in partners match those in this track, so the pairs are made afresh for each
        // one.
        const std::vector<std::size_t> partners = PairNotes(track);
        out << (t == 0 ? "" : ",") << "\n{\"track\":" << t << ",\"events\":[";
        for (std::size_t i = 0; i < track.size(); ++i) {
            const PlacedEvent& event = track[i];
            const BarPosition at = bars.At(event.Tick);
            json entry = {
                {"tick", event.Tick}, {"bar", at.Bar}, {"beat", at.Beat}, {"beatTick", at.Tick}};
            // Adds the fields of the event after the position fields; the two sets share no names,
            // so nothing is overwritten.
            entry.update(EventFields(event.Event));
            if (std::holds_alternative<MIDI::NoteOnEvent>(event.Event)) {
                json length = nullptr;
                json value = nullptr;
                // With no partner both fields stay null but are still written. A note from tick
                // 480 to 720 has length 240.
                if (partners[i] != NoPartner) {
                    const std::int64_t ticks = track[partners[i]].Tick - event.Tick;
                    length = ticks;
                    if (const auto name = NoteValueName(ticks, division)) {
                        // A length with no note value to name it leaves this null while "length"
                        // keeps the ticks.
                        value = *name;
                    }
                }
                entry["length"] = length;
                entry["noteValue"] = value;
            }
            entry["description"] = DescribeEvent(event.Event);
            entry["source"] = maker.Position(event.Origin);
            entry["phrase"] = maker.PhraseAt(event.Origin);
            // The separator goes before an entry, not after it, so there is no trailing comma, and
            // a track without events gives an empty array.
            out << (i == 0 ? "\n" : ",\n") << Text(entry);
        }
        out << "]}";
    }
    out << "]}\n";
}

} // namespace TONARC::Events
