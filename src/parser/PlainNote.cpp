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

std::optional<std::uint64_t> PlainNote::ReadNumber(std::uint64_t limit) {
    if (*Cursor == '0') {
        if (Cursor + 1 != End && Cursor[1] >= '0' && Cursor[1] <= '9') {
            return std::nullopt;
        }
        ++Cursor;
        return 0;
    }
    std::uint64_t value = 0;
    while (AtDigit()) {
        value = value * 10 + static_cast<std::uint64_t>(*Cursor - '0');
        if (value > limit) {
            return std::nullopt;
        }
        ++Cursor;
    }
    return value;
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
    const auto base = ReadNumber(0xFFFFFFFFu);
    if (!base) {
        return false;
    }
    duration.Base.Number = static_cast<std::uint32_t>(*base);
    if (At('.')) {
        if (Cursor + 1 != End && Cursor[1] >= '0' && Cursor[1] <= '9') {
            ++Cursor;
            AST::SimpleDurationModifier modifier;
            modifier.Location = Here();
            const auto number = ReadNumber(0xFFFFFFFFu);
            if (!number) {
                return false;
            }
            modifier.Number = static_cast<std::uint32_t>(*number);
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
        const bool signedOctave =
            (At('+') || At('-')) && Cursor + 1 != End && Cursor[1] >= '0' && Cursor[1] <= '9';
        if (signedOctave || AtDigit()) {
            AST::NoteOctave octave;
            octave.Location = Here();
            const bool negative = At('-');
            if (signedOctave) {
                ++Cursor;
            }
            const auto value = ReadNumber(negative ? 0x80000000u : 0x7FFFFFFFu);
            if (!value) {
                return 0;
            }
            octave.Value = static_cast<int>(negative ? -static_cast<std::int64_t>(*value)
                                                     : static_cast<std::int64_t>(*value));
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
