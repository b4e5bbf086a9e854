#include "PlainNote.h"

namespace TONARC::Parser {

bool PlainNote::SkipBlanks() {
    while (Cursor != End) {
        const char c = *Cursor;
        if (c == '\n') {
            ++Cursor;
            ++Line;
            LineStart = Cursor;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            ++Cursor;
        } else if (c == '/' && Cursor + 1 != End && (Cursor[1] == '/' || Cursor[1] == '*')) {
            return false;
        } else {
            break;
        }
    }
    return true;
}

bool PlainNote::SkipNumber() {
    if (*Cursor == '0') {
        ++Cursor;
        return !AtDigit();
    }
    while (AtDigit()) {
        ++Cursor;
    }
    return true;
}

bool PlainNote::ReadDuration(AST::NoteAndDuration& node) {
    if (!SkipBlanks()) {
        return false;
    }
    if (!At('/')) {
        return true;
    }
    ++Cursor;
    if (!SkipBlanks() || !AtDigit()) {
        return false;
    }
    AST::SimpleDuration duration;
    duration.Location = Here();
    duration.Base.Location = duration.Location;
    const char* digits = Cursor;
    if (!SkipNumber()) {
        return false;
    }
    const auto base =
        ToUnsigned(std::string_view(digits, static_cast<std::size_t>(Cursor - digits)));
    if (!base) {
        return false;
    }
    duration.Base.Number = *base;
    if (At('.')) {
        if (DigitFollows()) {
            ++Cursor;
            AST::SimpleDurationModifier modifier;
            modifier.Location = Here();
            digits = Cursor;
            if (!SkipNumber()) {
                return false;
            }
            const auto number =
                ToUnsigned(std::string_view(digits, static_cast<std::size_t>(Cursor - digits)));
            if (!number) {
                return false;
            }
            modifier.Number = *number;
            duration.Modifier.emplace(std::in_place_index<0>, modifier);
        } else {
            AST::SimpleDurationModifierDots dots;
            dots.Location = Here();
            while (At('.')) {
                ++Cursor;
                ++dots.Count;
            }
            duration.Modifier.emplace(std::in_place_index<1>, dots);
        }
    }
    node.Duration.emplace(std::in_place_index<0>, duration);
    return SkipBlanks();
}

std::size_t PlainNote::Read(AST::NoteAndDuration& node) {
    // The node is filled in place; if the reader declines part-way it is made fresh again.
    const std::size_t read = Fill(node);
    if (read == 0) {
        const AST::SourceLocation location = node.Location;
        node = AST::NoteAndDuration{};
        node.Location = location;
    }
    return read;
}

std::size_t PlainNote::Fill(AST::NoteAndDuration& result) {
    const char* const begin = Cursor;
    result.Location = Here();
    if (At('R')) {
        ++Cursor;
        result.Note.emplace<0>(AST::Rest{result.Location});
        if (!ReadDuration(result)) {
            return 0;
        }
    } else if (Cursor != End && *Cursor >= 'A' && *Cursor <= 'G') {
        AST::NoteNumber number;
        number.Location = result.Location;
        number.Name.Name = *Cursor;
        number.Name.Location = result.Location;
        ++Cursor;
        while (At('s') || At('f')) {
            number.Name.Minor += *Cursor == 's' ? 1 : -1;
            ++Cursor;
        }
        const bool signedOctave = (At('+') || At('-')) && DigitFollows();
        if (signedOctave || AtDigit()) {
            AST::NoteOctave octave;
            octave.Location = Here();
            const char* text = Cursor;
            if (signedOctave) {
                ++Cursor;
            }
            if (!SkipNumber()) {
                return 0;
            }
            const auto value =
                ToSigned(std::string_view(text, static_cast<std::size_t>(Cursor - text)));
            if (!value) {
                return 0;
            }
            octave.Value = *value;
            number.Octave = octave;
        }
        result.Note.emplace<1>(number);
        if (!ReadDuration(result)) {
            return 0;
        }
        if (At('!') || At('^') || At('~')) {
            AST::NoteAttribute marks;
            marks.Location = Here();
            while (At('!') || At('^') || At('~')) {
                marks.Accent += *Cursor == '!';
                marks.Staccato += *Cursor == '^';
                marks.Tenuto += *Cursor == '~';
                ++Cursor;
            }
            result.Attribute = marks;
            if (!SkipBlanks()) {
                return 0;
            }
        }
    } else {
        return 0;
    }
    return static_cast<std::size_t>(Cursor - begin);
}

} // namespace TONARC::Parser
