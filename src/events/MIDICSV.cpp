/*
 * Writes a MIDI file model as comma-separated text, one record to a line. WriteMIDICSV goes
 * through the tracks in order, adds up the delta times into absolute ticks and has the track
 * decode each event before Record puts it into words. Record chooses the layout by the kind of
 * event and passes meta events on to Meta, which prints named fields when the data has the
 * expected length and a plain list of bytes otherwise. Nothing is kept between calls.
 */
#include "MIDICSV.h"

#include "BigEndian.h"
#include "syntax_tree/Overloaded.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>

namespace TONARC::Events {

namespace {

// Quotes doubled, backslashes doubled, and bytes that are no graphic Latin-1 character as
// three octal digits.
std::string QuotedText(const std::vector<std::uint8_t>& data) {
    // The field is delimited by quotes, so a quote inside must be doubled or the field would end
    // early. The two bytes a" come out as "a""" with the delimiters.
    std::string text = "\"";
    for (const auto byte : data) {
        if (byte == '"') {
            text += "\"\"";
        } else if (byte == '\\') {
            text += "\\\\";
        } else if (byte < 0x20 || (byte >= 0x7F && byte <= 0xA0)) {
            // Holds the backslash, three digits and the terminating null. The zero padding keeps
            // the width fixed, so a digit that follows in the text is not taken as part of the
            // number: byte 10 gives \012.
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            text += octal;
        } else {
            text += static_cast<char>(byte);
        }
    }
    return text + "\"";
}

// The number of bytes, then each byte.
std::string ByteList(const std::vector<std::uint8_t>& data) {
    // The bytes 1, 2 and 255 give "3, 1, 2, 255"; empty data gives just "0".
    std::string text = std::to_string(data.size());
    for (const auto byte : data) {
        text += ", " + std::to_string(byte);
    }
    return text;
}

// Returns null for a type that is not one of the seven text types; Meta relies on this to tell
// quoted text from the other layouts. The names are string literals, so the caller frees nothing.
const char* TextMetaName(std::uint8_t type) {
    switch (type) {
    case 0x01:
        return "Text_t";
    case 0x02:
        return "Copyright_t";
    case 0x03:
        return "Title_t";
    case 0x04:
        return "Instrument_name_t";
    case 0x05:
        return "Lyric_t";
    case 0x06:
        return "Marker_t";
    case 0x07:
        return "Cue_point_t";
    default:
        return nullptr;
    }
}

// The record's type and fields after the time.
std::string Meta(const MIDI::MetaEvent& e) {
    const auto type = static_cast<std::uint8_t>(e.Type);
    const auto& d = e.Data;
    if (const char* name = TextMetaName(type)) {
        return std::string(name) + ", " + QuotedText(d);
    }
    // A case whose length check fails breaks out of the switch and reaches the byte listing at the
    // end, so short or overlong data is still printed and d is not indexed past its end.
    switch (type) {
    case 0x00:
        if (d.size() == 2) {
            return "Sequence_number, " + std::to_string(BigEndian(d));
        }
        break;
    case 0x20:
        if (d.size() == 1) {
            return "Channel_prefix, " + std::to_string(d[0]);
        }
        break;
    case 0x21:
        if (d.size() == 1) {
            return "MIDI_port, " + std::to_string(d[0]);
        }
        break;
    case 0x2F:
        return "End_track";
    case 0x51:
        // The three bytes 7, 161 and 32 make 7 * 65536 + 161 * 256 + 32 = 500000.
        if (d.size() == 3) {
            return "Tempo, " + std::to_string(BigEndian(d));
        }
        break;
    case 0x54:
        if (d.size() == 5) {
            return "SMPTE_offset, " + std::to_string(d[0]) + ", " + std::to_string(d[1]) + ", " +
                   std::to_string(d[2]) + ", " + std::to_string(d[3]) + ", " + std::to_string(d[4]);
        }
        break;
    case 0x58:
        if (d.size() == 4) {
            return "Time_signature, " + std::to_string(d[0]) + ", " + std::to_string(d[1]) + ", " +
                   std::to_string(d[2]) + ", " + std::to_string(d[3]);
        }
        break;
    case 0x59:
        if (d.size() == 2) {
            // The first byte is signed, with flats below zero: 253 is printed as -3.
            return "Key_signature, " + std::to_string(static_cast<std::int8_t>(d[0])) + ", \"" +
                   (d[1] != 0 ? "minor" : "major") + "\"";
        }
        break;
    case 0x7F:
        return "Sequencer_specific, " + ByteList(d);
    default:
        break;
    }
    // A type 81 event with only the bytes 7 and 161 gives "Unknown_meta_event, 81, 2, 7, 161".
    return "Unknown_meta_event, " + std::to_string(type) + ", " + ByteList(d);
}

// The visitor needs a handler for each kind of event, so a kind added to the variant does not
// compile until it has one here.
std::string Record(const MIDI::MIDIEvent& event) {
    return std::visit(
        Overloaded{
            [](const MIDI::NoteOffEvent& e) {
                return "Note_off_c, " + std::to_string(e.Channel) + ", " +
                       std::to_string(e.Note.Key()) + ", " + std::to_string(e.Velocity);
            },
            [](const MIDI::NoteOnEvent& e) {
                return "Note_on_c, " + std::to_string(e.Channel) + ", " +
                       std::to_string(e.Note.Key()) + ", " + std::to_string(e.Velocity);
            },
            [](const MIDI::PolyphonicAftertouchEvent& e) {
                return "Poly_aftertouch_c, " + std::to_string(e.Channel) + ", " +
                       std::to_string(e.Note.Key()) + ", " + std::to_string(e.Value);
            },
            [](const MIDI::ControlChangeEvent& e) {
                return "Control_c, " + std::to_string(e.Channel) + ", " +
                       std::to_string(static_cast<int>(e.Control)) + ", " + std::to_string(e.Value);
            },
            [](const MIDI::ProgramChangeEvent& e) {
                return "Program_c, " + std::to_string(e.Channel) + ", " + std::to_string(e.Program);
            },
            [](const MIDI::ChannelAftertouchEvent& e) {
                return "Channel_aftertouch_c, " + std::to_string(e.Channel) + ", " +
                       std::to_string(e.Value);
            },
            [](const MIDI::PitchBendEvent& e) {
                return "Pitch_bend_c, " + std::to_string(e.Channel) + ", " +
                       std::to_string(e.Value);
            },
            // The length counts the closing F7, which is listed with the data.
            [](const MIDI::SysExEvent& e) {
                // Works on a copy because the event is const. Data of 1 and 2 gives
                // "System_exclusive, 3, 1, 2, 247".
                std::vector<std::uint8_t> bytes = e.Data;
                bytes.push_back(0xF7);
                return "System_exclusive, " + ByteList(bytes);
            },
            [](const MIDI::MetaEvent& e) { return Meta(e); },
        },
        event);
}

} // namespace

void WriteMIDICSV(std::ostream& out, const MIDI::MIDIFile& file) {
    // Records about the whole file carry track number 0, which is why the tracks themselves count
    // from 1.
    out << "0, 0, Header, " << file.Format << ", " << file.Tracks.size() << ", " << file.Division
        << '\n';
    for (std::size_t t = 0; t < file.Tracks.size(); ++t) {
        const std::size_t number = t + 1;
        out << number << ", 0, Start_track\n";
        // Starts again at 0 for each track, and is 64 bits wide so that a long run of 32-bit
        // deltas does not overflow it. Deltas of 0, 480 and 240 print as 0, 480 and 720.
        std::int64_t tick = 0;
        for (const auto& event : file.Tracks[t].Events) {
            tick += event.Time;
            out << number << ", " << tick << ", " << Record(file.Tracks[t].Decode(event)) << '\n';
        }
    }
    out << "0, 0, End_of_file\n";
}

} // namespace TONARC::Events
