/*
 * Puts MIDI events into words. DescribeEvent picks the wording by the kind of event and hands meta
 * events to DescribeMeta, which falls back to a hex dump when the type or its data does not fit a
 * known form. The smaller public functions name keys, lengths, controllers and tempos, and can
 * also be called on their own. Nothing is kept between calls, so their order does not matter.
 */
#include "EventText.h"

#include "BigEndian.h"
#include "syntax_tree/Overloaded.h"

#include <array>
#include <cstdio>
#include <variant>

namespace TONARC::Events {

namespace {

const std::array<const char*, 12> PitchNames = {"C",  "Cs", "D",  "Ds", "E",  "F",
                                                "Fs", "G",  "Gs", "A",  "As", "B"};

std::string Key(const MIDI::NoteNumber& note) {
    const std::int32_t key = note.Key();
    return NoteName(key) + " (" + std::to_string(key) + ")";
}

std::string Bytes(const std::vector<std::uint8_t>& data) {
    std::string text = std::to_string(data.size()) + (data.size() == 1 ? " byte" : " bytes");
    // The colon comes before the first byte only: "2 bytes: 07 A1", but "0 bytes" for no data.
    const char* separator = ":";
    for (const auto byte : data) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += separator;
        text += ' ';
        text += hex;
        separator = "";
    }
    return text;
}

// Keys by the number of sharps (positive) or flats (negative), from 7 flats to 7 sharps.
const std::array<const char*, 15> MajorKeys = {"Cf", "Gf", "Df", "Af", "Ef", "Bf", "F", "C",
                                               "G",  "D",  "A",  "E",  "B",  "Fs", "Cs"};
// Each entry is the relative minor of the major key at the same index, so both tables share one
// lookup: index 4, three flats, is Ef major or C minor.
const std::array<const char*, 15> MinorKeys = {"Af", "Ef", "Bf", "F",  "C",  "G",  "D", "A",
                                               "E",  "B",  "Fs", "Cs", "Gs", "Ds", "As"};

std::string DescribeMeta(const MIDI::MetaEvent& e) {
    const auto type = static_cast<std::uint8_t>(e.Type);
    const auto& data = e.Data;
    switch (type) {
    case 0x01:
        return "text \"" + PrintableText(data) + "\"";
    case 0x02:
        return "copyright \"" + PrintableText(data) + "\"";
    case 0x03:
        return "title \"" + PrintableText(data) + "\"";
    case 0x04:
        return "instrument \"" + PrintableText(data) + "\"";
    case 0x05:
        return "lyric \"" + PrintableText(data) + "\"";
    case 0x06:
        return "marker \"" + PrintableText(data) + "\"";
    case 0x07:
        return "cue point \"" + PrintableText(data) + "\"";
    case 0x2F:
        return "end of track";
    case 0x51:
        // Bytes 07 A1 20 spell 500000 microseconds, which gives 120 bpm. Data of another length is
        // dumped as bytes instead.
        if (data.size() == 3) {
            return "tempo " + BeatsPerMinute(BigEndian(data)) + " bpm";
        }
        break;
    case 0x58:
        if (data.size() == 4 && data[1] < 32) {
            return "meter " + std::to_string(data[0]) + "/" + std::to_string(1ull << data[1]);
        }
        break;
    case 0x59:
        if (data.size() == 2) {
            // The count is a signed byte: 0xFD is -3, three flats, and reads entry 4 of the table.
            const int sharps = static_cast<std::int8_t>(data[0]);
            if (sharps >= -7 && sharps <= 7 && data[1] <= 1) {
                return std::string("key ") + (data[1] == 0 ? MajorKeys : MinorKeys)[sharps + 7] +
                       (data[1] == 0 ? " major" : " minor");
            }
        }
        break;
    default:
        break;
    }
    char name[8];
    std::snprintf(name, sizeof name, "%02X", type);
    return std::string("meta ") + name + ", " + Bytes(data);
}

} // namespace

std::string NoteName(std::int32_t key) {
    // Division truncates toward zero, so negative keys are shifted first to round down: key -1
    // gives octave -1 and pitch 11, B-1. The index thus stays within 0 to 11.
    const std::int32_t octave = key >= 0 ? key / 12 : (key - 11) / 12;
    return std::string(PitchNames[static_cast<std::size_t>(key - octave * 12)]) +
           std::to_string(octave);
}

std::optional<std::string> NoteValueName(std::int64_t ticks, std::int32_t division) {
    const std::int64_t whole = std::int64_t{division} * 4;
    if (ticks <= 0 || whole <= 0) {
        return std::nullopt;
    }
    // Cross-multiplying keeps the tests exact, where dividing would round. With a division of 960
    // the whole note is 3840 ticks, and 1440 ticks match at base 4 as dotted, since 1440 * 4 * 2 =
    // 3840 * 3.
    for (std::int64_t base = 1; base <= 128; base *= 2) {
        const std::string name = "1/" + std::to_string(base);
        if (ticks * base == whole) {
            return name;
        }
        if (ticks * base * 2 == whole * 3) {
            return name + ".";
        }
        if (ticks * base * 4 == whole * 7) {
            return name + "..";
        }
    }
    // A triplet note lasts two thirds of its plain value: 320 ticks match at base 8, since 320 * 8
    // * 3 = 3840 * 2.
    for (std::int64_t base = 1; base <= 128; base *= 2) {
        if (ticks * base * 3 == whole * 2) {
            return "1/" + std::to_string(base) + " triplet";
        }
    }
    return std::nullopt;
}

std::optional<std::string> ControllerName(int controller) {
    switch (controller) {
    case 0:
        return "bank select";
    case 1:
        return "modulation";
    case 2:
        return "breath";
    case 4:
        return "foot";
    case 5:
        return "portamento time";
    case 6:
        return "data entry";
    case 7:
        return "volume";
    case 8:
        return "balance";
    case 10:
        return "pan";
    case 11:
        return "expression";
    case 32:
        return "bank select (fine)";
    case 64:
        return "sustain";
    case 65:
        return "portamento";
    case 66:
        return "sostenuto";
    case 67:
        return "soft pedal";
    case 71:
        return "resonance";
    case 72:
        return "release time";
    case 73:
        return "attack time";
    case 74:
        return "brightness";
    case 91:
        return "reverb";
    case 93:
        return "chorus";
    case 120:
        return "all sound off";
    case 121:
        return "reset all controllers";
    case 123:
        return "all notes off";
    default:
        // DescribeEvent then shows the number alone.
        return std::nullopt;
    }
}

std::string DescribeEvent(const MIDI::MIDIEvent& event) {
    // The visitor needs a handler for each event kind in the variant, and all must return the same
    // type, here std::string.
    return std::visit(
        Overloaded{
            [](const MIDI::NoteOffEvent& e) { return "note-off " + Key(e.Note); },
            [](const MIDI::NoteOnEvent& e) { return "note-on " + Key(e.Note); },
            [](const MIDI::PolyphonicAftertouchEvent& e) {
                return "key pressure " + Key(e.Note) + " = " + std::to_string(e.Value);
            },
            [](const MIDI::ControlChangeEvent& e) {
                const int number = static_cast<int>(e.Control);
                const auto name = ControllerName(number);
                return "controller " + std::to_string(number) + (name ? " " + *name : "") + " = " +
                       std::to_string(e.Value);
            },
            [](const MIDI::ProgramChangeEvent& e) {
                return "program " + std::to_string(e.Program);
            },
            [](const MIDI::ChannelAftertouchEvent& e) {
                return "channel pressure = " + std::to_string(e.Value);
            },
            [](const MIDI::PitchBendEvent& e) {
                // 8192 is the centre of the bend range, so it is shown as "+0 (8192)".
                const int offset = e.Value - 8192;
                return "pitch bend " + std::string(offset >= 0 ? "+" : "") +
                       std::to_string(offset) + " (" + std::to_string(e.Value) + ")";
            },
            [](const MIDI::SysExEvent& e) { return "system exclusive, " + Bytes(e.Data); },
            [](const MIDI::MetaEvent& e) { return DescribeMeta(e); },
        },
        event);
}

std::string BeatsPerMinute(std::uint32_t microsecondsPerQuarter) {
    if (microsecondsPerQuarter == 0) {
        return "0";
    }
    // Hundredths, rounded, then trailing zeros dropped: 120, 93.75, 133.33.
    const std::uint64_t hundredths =
        (6000000000ull + microsecondsPerQuarter / 2) / microsecondsPerQuarter;
    // Adding half the divisor rounds to nearest: 450000 gives 13333 hundredths, printed as 133.33.
    std::string text = std::to_string(hundredths / 100);
    const std::uint64_t fraction = hundredths % 100;
    if (fraction != 0) {
        text += '.';
        // The tens digit is written even when zero, so 5 hundredths become ".05" and 50 become
        // ".5".
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) {
            text += static_cast<char>('0' + fraction % 10);
        }
    }
    return text;
}

std::string PrintableText(const std::vector<std::uint8_t>& data) {
    std::string text;
    for (const auto byte : data) {
        // Backslash is doubled so that it can't be mistaken for the start of an escape.
        if (byte == '\\') {
            text += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            char octal[5];
            // Always three digits, so a digit that follows in the text can't be read as part of
            // the escape: a line feed becomes \012. Bytes from 0x80 up pass unchanged, which keeps
            // UTF-8 intact.
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            text += octal;
        } else {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

} // namespace TONARC::Events
