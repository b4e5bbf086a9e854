/*
 * Prints placed events as a table with one section per track. WriteListing first makes every row
 * just to find the widest text in each column, then makes them again and prints them with those
 * widths, so the columns line up across tracks. RowMaker turns one event into its cells, using
 * BarClock for the position and the note pairs for the length. WriteRow pads the cells.
 */
#include "Listing.h"

#include "BarClock.h"
#include "EventText.h"
#include "NotePairs.h"

#include <algorithm>
#include <array>
#include <variant>

namespace TONARC::Events {

namespace {

// The values index Row, Header and the widths, so their order and ColumnCount must change
// together.
enum Column { TickColumn, BarColumn, EventColumn, VelocityColumn, LengthColumn, SourceColumn };
constexpr std::size_t ColumnCount = 6;
using Row = std::array<std::string, ColumnCount>;

const Row Header = {"tick", "bar:beat:tick", "event", "velocity", "length", "source"};

// Characters, not bytes, so that text in UTF-8 keeps the columns straight.
std::size_t Width(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and aren't counted: a two-byte letter
    // has width 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Velocity(const MIDI::MIDIEvent& event) {
    if (const auto* on = std::get_if<MIDI::NoteOnEvent>(&event)) {
        return std::to_string(on->Velocity);
    }
    if (const auto* off = std::get_if<MIDI::NoteOffEvent>(&event)) {
        return std::to_string(off->Velocity);
    }
    return {};
}

class RowMaker {
  public:
    RowMaker(std::int32_t division, const std::string& sourceName,
             const SourceMapping::ColumnCounter& columns, const BarClock& bars)
        : Division(division), SourceName(sourceName), Columns(columns), Bars(bars) {}

    Row Make(const PlacedTrack& track, const std::vector<std::size_t>& partners,
             std::size_t i) const {
        const PlacedEvent& event = track[i];
        const BarPosition at = Bars.At(event.Tick);
        Row row;
        row[TickColumn] = std::to_string(event.Tick);
        row[BarColumn] =
            std::to_string(at.Bar) + ":" + std::to_string(at.Beat) + ":" + std::to_string(at.Tick);
        row[EventColumn] = DescribeEvent(event.Event);
        row[VelocityColumn] = Velocity(event.Event);
        // Partners are indices into the same track, so the length is the tick of the note's end
        // minus that of its start. A note without a partner keeps an empty cell.
        if (std::holds_alternative<MIDI::NoteOnEvent>(event.Event) && partners[i] != NoPartner) {
            const std::int64_t length = track[partners[i]].Tick - event.Tick;
            row[LengthColumn] = std::to_string(length);
            if (const auto value = NoteValueName(length, Division)) {
                row[LengthColumn] += " " + *value;
            }
        }
        row[SourceColumn] = SourcePositionText(SourceName, event.Origin, Columns);
        return row;
    }

  private:
    std::int32_t Division;
    // These are references, so the name, counter and clock must outlive the RowMaker; in
    // WriteListing all three last until it returns.
    const std::string& SourceName;
    const SourceMapping::ColumnCounter& Columns;
    const BarClock& Bars;
};

void WriteRow(std::ostream& out, const Row& row,
              const std::array<std::size_t, ColumnCount>& widths) {
    std::string line;
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        if (c != 0) {
            line += "  ";
        }
        // The subtraction is unsigned: a cell wider than its column would wrap to a huge count, so
        // the widths must come from the same rows.
        const std::string padding(widths[c] - Width(row[c]), ' ');
        // Numbers are right-aligned, words left-aligned.
        if (c == TickColumn || c == VelocityColumn) {
            line += padding + row[c];
        } else {
            line += row[c] + padding;
        }
    }
    // When the line holds nothing but spaces, npos + 1 is 0 and the line is emptied.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
}

} // namespace

std::string SourcePositionText(const std::string& sourceName,
                               const Message::SourceLocation& location,
                               const SourceMapping::ColumnCounter& columns) {
    if (location.Line == 0) {
        return "-";
    }
    return sourceName + ":" + std::to_string(location.Line) + ":" +
           std::to_string(columns.CharacterColumn(location));
}

void WriteListing(std::ostream& out, const std::vector<PlacedTrack>& tracks, std::int32_t division,
                  const std::string& sourceName, const SourceMapping::ColumnCounter& columns) {
    const BarClock bars(tracks, division);
    const RowMaker maker(division, sourceName, columns, bars);
    std::vector<std::vector<std::size_t>> partners;
    std::array<std::size_t, ColumnCount> widths{};
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        // Starting from the titles keeps columns wide enough for them even when there are no
        // events.
        widths[c] = Width(Header[c]);
    }
    // The rows are made twice, once to measure and once to print, rather than kept.
    for (const auto& track : tracks) {
        partners.push_back(PairNotes(track));
        for (std::size_t i = 0; i < track.size(); ++i) {
            const Row row = maker.Make(track, partners.back(), i);
            for (std::size_t c = 0; c < ColumnCount; ++c) {
                widths[c] = std::max(widths[c], Width(row[c]));
            }
        }
    }
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        out << (t == 0 ? "" : "\n") << "track " << t << '\n';
        WriteRow(out, Header, widths);
        for (std::size_t i = 0; i < tracks[t].size(); ++i) {
            // The first pass filled partners in track order, so partners[t] fits tracks[t].
            WriteRow(out, maker.Make(tracks[t], partners[t], i), widths);
        }
    }
}

} // namespace TONARC::Events
