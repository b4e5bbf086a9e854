#include "PlainNote.h"

#include "FirstBytes.h"
#include "NoteSequenceGrammar.h"

namespace TONARC::Parser {

namespace {

using Grammar::FirstBytesOf;

// A group as the sequence rule reads it, blanks and comments before it included.
using Group = Grammar::Padded<Grammar::ParallelNoteSequences>;

// What may follow a plain note and the separators after it: the next group, another operand
// of the group, or the end of the sequence.
constexpr Grammar::FirstBytes EndsNote =
    FirstBytesOf<Grammar::NoteSequenceItem> | FirstBytesOf<Grammar::one<'&'>> |
    FirstBytesOf<Grammar::RightParenthesis> | FirstBytesOf<Grammar::Semicolon>;

} // namespace

bool PlainNote::AtNoteStart() const {
    return Cursor != End && FirstBytesOf<Grammar::NoteAndDuration>.Has(*Cursor);
}

bool PlainNote::SkipSeparatorRun() {
    return Parser::SkipSeparators(Cursor, End, [this](const char* next) {
        ++Line;
        LineStart = next;
    });
}

bool PlainNote::NoGroupStarts(const char* cursor, const char* end) {
    // Blanks begin a group too, as its separators: what matters is the byte after them.
    while (cursor != end && IsBlank(*cursor)) {
        ++cursor;
    }
    return cursor == end || !FirstBytesOf<Group>.Has(*cursor);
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

std::optional<std::uint32_t> PlainNote::ReadUnsigned() {
    const char* const digits = Cursor;
    if (!SkipNumber()) {
        return std::nullopt;
    }
    return ToUnsigned(std::string_view(digits, static_cast<std::size_t>(Cursor - digits)));
}

bool PlainNote::ReadSimpleDuration(AST::SimpleDuration& duration) {
    duration.Location = Here();
    duration.Base.Location = duration.Location;
    const auto base = ReadUnsigned();
    if (!base) {
        return false;
    }
    duration.Base.Number = *base;
    if (At('.')) {
        if (DigitFollows()) {
            ++Cursor;
            auto& modifier = std::get<0>(duration.Modifier.emplace(std::in_place_index<0>));
            modifier.Location = Here();
            const auto number = ReadUnsigned();
            if (!number) {
                return false;
            }
            modifier.Number = *number;
        } else {
            auto& dots = std::get<1>(duration.Modifier.emplace(std::in_place_index<1>));
            dots.Location = Here();
            while (At('.')) {
                ++Cursor;
                ++dots.Count;
            }
        }
    }
    return true;
}

bool PlainNote::ReadDuration(AST::NoteAndDuration& node) {
    if (!SkipSeparators()) {
        return false;
    }
    if (!At('/')) {
        return true;
    }
    ++Cursor;
    if (!SkipSeparators()) {
        return false;
    }
    if (At('(')) {
        // A tied length: lengths with blanks between them, in parentheses.
        auto& set = std::get<1>(node.Duration.emplace(std::in_place_index<1>));
        AST::UseArena(set, *Arena);
        set.Location = Here();
        ++Cursor;
        if (!SkipSeparators()) {
            return false;
        }
        while (AtDigit()) {
            if (!ReadSimpleDuration(set.Durations.emplace_back()) || !SkipSeparators()) {
                return false;
            }
        }
        if (set.Durations.empty() || !At(')')) {
            return false;
        }
        ++Cursor;
    } else if (!AtDigit() ||
               !ReadSimpleDuration(std::get<0>(node.Duration.emplace(std::in_place_index<0>)))) {
        return false;
    }
    return SkipSeparators();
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

std::size_t PlainNote::ReadGroup(AST::NodeVector<AST::NoteSequenceItem>& items) {
    const char* const begin = Cursor;
    if (!SkipSeparators() || !AtNoteStart()) {
        return 0;
    }
    auto& group = std::get<1>(items.emplace_back(std::in_place_index<1>));
    group.Location = Here();
    // Most groups are one note.
    group.Sequences.reserve(1);
    for (;;) {
        auto& sequence = group.Sequences.emplace_back();
        sequence.Location = Here();
        sequence.Notes.reserve(1);
        if (Fill(std::get<0>(sequence.Notes.emplace_back(std::in_place_index<0>))) == 0) {
            items.pop_back();
            return 0;
        }
        // The separators after the note have been read with it.
        if (!At('&')) {
            return static_cast<std::size_t>(Cursor - begin);
        }
        ++Cursor;
        if (!SkipSeparators() || !AtNoteStart()) {
            items.pop_back();
            return 0;
        }
    }
}

std::size_t PlainNote::SkipGroup(std::uint32_t& notes, bool parentheses) {
    const char* const begin = Cursor;
    if (!SkipSeparators() || !SkipOperands(notes, parentheses)) {
        return 0;
    }
    return static_cast<std::size_t>(Cursor - begin);
}

// The operands of a group, joined by "&", each read with the separators after it; in
// parentheses, groups of notes, one or more, each ending before the next note or at ")".
bool PlainNote::SkipOperands(std::uint32_t& notes, bool parentheses) {
    for (;;) {
        if (parentheses && At('(')) {
            ++Cursor;
            if (!SkipSeparators()) {
                return false;
            }
            do {
                if (!SkipOperands(notes, false)) {
                    return false;
                }
            } while (!At(')'));
            ++Cursor;
            if (!SkipSeparators()) {
                return false;
            }
        } else {
            AST::NoteAndDuration note;
            if (!AtNoteStart() || Fill(note) == 0) {
                return false;
            }
            ++notes;
        }
        if (!At('&')) {
            return true;
        }
        ++Cursor;
        if (!SkipSeparators()) {
            return false;
        }
    }
}

std::size_t PlainNote::Fill(AST::NoteAndDuration& result) {
    // Every part is written straight into the node: building a part aside and copying it in
    // costs more than the reading itself.
    const char* const begin = Cursor;
    result.Location = Here();
    if (Cursor == End) {
        return 0;
    }
    if (FirstBytesOf<Grammar::Rest>.Has(*Cursor)) {
        ++Cursor;
        result.Note.emplace<0>().Location = result.Location;
        if (!ReadDuration(result)) {
            return 0;
        }
    } else if (FirstBytesOf<Grammar::NoteName>.Has(*Cursor)) {
        AST::NoteNumber& number = result.Note.emplace<1>();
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
            AST::NoteOctave& octave = number.Octave.emplace();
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
        }
        if (!ReadDuration(result)) {
            return 0;
        }
        if (At('!') || At('^') || At('~')) {
            AST::NoteAttribute& marks = result.Attribute.emplace();
            marks.Location = Here();
            while (At('!') || At('^') || At('~')) {
                marks.Accent += *Cursor == '!';
                marks.Staccato += *Cursor == '^';
                marks.Tenuto += *Cursor == '~';
                ++Cursor;
            }
            if (!SkipSeparators()) {
                return 0;
            }
        }
    } else {
        return 0;
    }
    // Whatever else follows may be more of the note for the rules.
    if (Cursor == End || !EndsNote.Has(*Cursor)) {
        return 0;
    }
    return static_cast<std::size_t>(Cursor - begin);
}

} // namespace TONARC::Parser
