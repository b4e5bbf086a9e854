#include "PlainNote.h"

#include "FirstBytes.h"
#include "NoteSequenceGrammar.h"
#include "ParserState.h"
#include "ir/Limits.h"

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
    // Passed over and converted in one go.
    if (*Cursor == '0') {
        ++Cursor;
        return AtDigit() ? std::nullopt : std::optional<std::uint32_t>(0);
    }
    std::uint64_t value = 0;
    while (AtDigit()) {
        value = value * 10 + static_cast<std::uint64_t>(*Cursor - '0');
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
        ++Cursor;
    }
    return static_cast<std::uint32_t>(value);
}

// Reading a note into a node, recording it and passing over it share one definition: building,
// the parts are written into the node; recording, into the record; passing over, the text is
// only checked, exactly as strictly.
template <PlainNote::Mode M>
bool PlainNote::ReadSimpleDuration(AST::SimpleDuration* duration, AST::NoteRecord* record) {
    constexpr bool Build = M == Mode::Node;
    const AST::SourceLocation location = Here();
    const auto base = ReadUnsigned();
    if (!base) {
        return false;
    }
    if constexpr (Build) {
        duration->Location = location;
        duration->Base.Location = location;
        duration->Base.Number = *base;
    } else if constexpr (M == Mode::Record) {
        record->Flags |= AST::NoteRecord::HasLength;
        record->Length = *base;
    }
    if (At('.')) {
        if (DigitFollows()) {
            ++Cursor;
            const AST::SourceLocation at = Here();
            const auto number = ReadUnsigned();
            if (!number) {
                return false;
            }
            if constexpr (Build) {
                auto& modifier = std::get<0>(duration->Modifier.emplace(std::in_place_index<0>));
                modifier.Location = at;
                modifier.Number = *number;
            } else if constexpr (M == Mode::Record) {
                record->Flags |=
                    *number <= 0xFFFF ? AST::NoteRecord::Divided : AST::NoteRecord::ReadAgain;
                record->Modifier = static_cast<std::uint16_t>(*number);
            }
        } else {
            const AST::SourceLocation at = Here();
            std::uint32_t count = 0;
            while (At('.')) {
                ++Cursor;
                ++count;
            }
            if constexpr (Build) {
                auto& dots = std::get<1>(duration->Modifier.emplace(std::in_place_index<1>));
                dots.Location = at;
                dots.Count = count;
            } else if constexpr (M == Mode::Record) {
                record->Flags |=
                    count <= 0xFFFF ? AST::NoteRecord::Dotted : AST::NoteRecord::ReadAgain;
                record->Modifier = static_cast<std::uint16_t>(count);
            }
        }
    }
    return true;
}

template <PlainNote::Mode M>
bool PlainNote::ReadDuration(AST::NoteAndDuration* node, AST::NoteRecord* record) {
    constexpr bool Build = M == Mode::Node;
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
        // A tied length: lengths with blanks between them, in parentheses. A record does not
        // hold them: the note is read again.
        AST::SimpleDurationSet* set = nullptr;
        if constexpr (Build) {
            set = &std::get<1>(node->Duration.emplace(std::in_place_index<1>));
            AST::UseArena(*set, *Arena);
            set->Location = Here();
        } else if constexpr (M == Mode::Record) {
            record->Flags |= AST::NoteRecord::ReadAgain;
        }
        ++Cursor;
        if (!SkipSeparators()) {
            return false;
        }
        bool any = false;
        while (AtDigit()) {
            AST::SimpleDuration* duration = nullptr;
            if constexpr (Build) {
                duration = &set->Durations.emplace_back();
            }
            constexpr Mode Each = M == Mode::Record ? Mode::Skip : M;
            if (!ReadSimpleDuration<Each>(duration, nullptr) || !SkipSeparators()) {
                return false;
            }
            any = true;
        }
        if (!any || !At(')')) {
            return false;
        }
        ++Cursor;
    } else {
        if (!AtDigit()) {
            return false;
        }
        AST::SimpleDuration* duration = nullptr;
        if constexpr (Build) {
            duration = &std::get<0>(node->Duration.emplace(std::in_place_index<0>));
        }
        if (!ReadSimpleDuration<M>(duration, record)) {
            return false;
        }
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

// Most notes are written in a few short forms: a letter with a few accidentals and an octave
// of one or two digits, or R, then "/" and a number of up to four digits, a few marks, and one
// space or the end of the group. They are recorded in one pass over their bytes, with what
// Fill would record; at anything else this reads nothing and Fill reads the note.
// Neither marks nor a length can follow where a note ends.
static_assert(!EndsNote.Has('!') && !EndsNote.Has('^') && !EndsNote.Has('~') && !EndsNote.Has('/'));

[[gnu::always_inline]] inline bool PlainNote::RecordCommonNote(AST::NoteRecord& record) {
    const char* p = Cursor;
    const char* const end = End;
    // At most this many bytes of a note are looked at, and one or two after them.
    constexpr std::ptrdiff_t Longest = 24;
    if (end - p < Longest) {
        return false;
    }
    const char name = *p;
    int minor = 0;
    std::int8_t octave = 0;
    std::uint8_t flags = 0;
    std::uint32_t length = 0;
    std::uint8_t accent = 0;
    int articulation = 0;
    if (name == 'R') {
        ++p;
    } else if (name >= 'A' && name <= 'G') {
        ++p;
        for (int i = 0; *p == 's' || *p == 'f'; ++i, ++p) {
            if (i == 4) {
                return false;
            }
            minor += *p == 's' ? 1 : -1;
        }
        if (IsDigit(*p)) {
            if (*p == '0' && IsDigit(p[1])) {
                return false;
            }
            octave = static_cast<std::int8_t>(*p++ - '0');
            if (IsDigit(*p)) {
                octave = static_cast<std::int8_t>(octave * 10 + (*p++ - '0'));
                if (IsDigit(*p)) {
                    return false;
                }
            }
            flags |= AST::NoteRecord::HasOctave;
        } else if (*p == '+' || *p == '-') {
            return false;
        }
    } else {
        return false;
    }
    if (*p == '/') {
        ++p;
        if (*p < '1' || *p > '9') {
            return false;
        }
        for (int i = 0; IsDigit(*p); ++i, ++p) {
            if (i == 4) {
                return false;
            }
            length = length * 10 + static_cast<std::uint32_t>(*p - '0');
        }
        if (*p == '.') {
            return false;
        }
        flags |= AST::NoteRecord::HasLength;
    }
    if (name != 'R') {
        for (int i = 0; *p == '!' || *p == '^' || *p == '~'; ++i, ++p) {
            if (i == 4) {
                return false;
            }
            accent = static_cast<std::uint8_t>(accent + (*p == '!'));
            articulation += (*p == '^') - (*p == '~');
        }
    }
    // One space, then a byte that starts neither more separators nor more of the note.
    if (*p == ' ' && p[1] > ' ' && p[1] != '/') {
        ++p;
    } else if (CanStartSeparator(*p)) {
        return false;
    }
    if (!EndsNote.Has(*p)) {
        return false;
    }
    record.Name = name;
    record.Minor = static_cast<std::int8_t>(minor);
    record.Octave = octave;
    record.Flags |= flags;
    record.Length = length;
    record.Accent = accent;
    record.Articulation = static_cast<std::int8_t>(articulation);
    Cursor = p;
    return true;
}

char PlainNote::ReadRepeat(std::uint64_t& count) {
    // Counts that a record holds; the rules read and report any other.
    const auto value = ReadUnsigned();
    if (!value || *value > 0xFFFF) {
        return 0;
    }
    count = *value;
    if (!SkipSeparators() || !(At('*') || At('%'))) {
        return 0;
    }
    const char kind = *Cursor;
    return Pass() ? kind : 0;
}

void PlainNote::RecordGroups(std::uint32_t& groups, std::uint32_t& notes, std::uint64_t budget,
                             unsigned depth, AST::NoteRecords& records, const char* runBegin,
                             std::uint64_t& lastLine) {
    for (;;) {
        const char* const cursor = Cursor;
        const std::uint64_t line = Line;
        const char* const lineStart = LineStart;
        const std::size_t recorded = records.size();
        const std::uint64_t last = lastLine;
        std::uint32_t groupNotes = 0;
        if (RecordGroup(groupNotes, depth, records, runBegin, lastLine) == 0 ||
            groupNotes > budget) {
            Cursor = cursor;
            Line = line;
            LineStart = lineStart;
            records.Truncate(recorded);
            lastLine = last;
            return;
        }
        budget -= groupNotes;
        notes += groupNotes;
        ++groups;
    }
}

std::size_t PlainNote::RecordGroup(std::uint32_t& notes, unsigned depth, AST::NoteRecords& records,
                                   const char* runBegin, std::uint64_t& lastLine) {
    const char* const begin = Cursor;
    if (!SkipSeparators()) {
        return 0;
    }
    std::uint8_t joins = 0;
    const Recording recording{&records, runBegin, &lastLine, &notes, &joins};
    // Most groups are one note.
    bool first = true;
    if (AtNoteStart()) {
        if (!RecordNote(recording)) {
            return 0;
        }
        if (!At('&')) {
            return static_cast<std::size_t>(Cursor - begin);
        }
        if (!Pass()) {
            return 0;
        }
        first = false;
    }
    if (!RecordOperands(recording, depth, first)) {
        return 0;
    }
    return static_cast<std::size_t>(Cursor - begin);
}

[[gnu::always_inline]] inline AST::NoteRecord&
PlainNote::StartRecord(const Recording& recording, const char* at, std::uint64_t line) {
    AST::NoteRecord& record = recording.Records->Append();
    record.Offset = static_cast<std::uint32_t>(at - recording.RunBegin);
    record.Flags = *recording.Joins;
    *recording.Joins = 0;
    if (line != *recording.LastLine) {
        record.Flags |= AST::NoteRecord::LineFed;
        *recording.LastLine = line;
    }
    return record;
}

void PlainNote::EndRecord(const Recording& recording, std::size_t index, std::uint64_t line,
                          bool makesNothing) {
    if (makesNothing) {
        Dropped = true;
        recording.Records->Truncate(index);
        *recording.LastLine = line;
        return;
    }
    AST::NoteRecord& record = (*recording.Records)[index];
    record.Length = static_cast<std::uint32_t>(recording.Records->size() - index - 1);
}

// The operands of a group, joined by "&", each read with the separators after it, from the
// first one or from a later one. The first record of each operand after the first is joined to
// the ones before; an operand that makes nothing has none.
bool PlainNote::RecordOperands(const Recording& recording, unsigned depth, bool first) {
    for (;;) {
        const std::size_t operand = recording.Records->size();
        *recording.Joins = first ? 0 : AST::NoteRecord::Joined;
        bool read = false;
        if (AtNoteStart()) {
            read = RecordNote(recording);
        } else if (At('(')) {
            read = RecordParenthesized(recording, depth, true);
        } else {
            read = AtDigit() && RecordRepeat(recording, depth, true);
        }
        if (!read) {
            return false;
        }
        first = first && recording.Records->size() == operand;
        if (!At('&')) {
            return true;
        }
        ++Cursor;
        if (!SkipSeparators()) {
            return false;
        }
    }
}

[[gnu::always_inline]] inline bool PlainNote::RecordNote(const Recording& recording) {
    AST::NoteRecord& record = StartRecord(recording, Cursor, Line);
    if (!RecordCommonNote(record) && Fill<Mode::Record>(nullptr, &record) == 0) {
        return false;
    }
    ++*recording.Notes;
    return true;
}

// "(", groups one after another, ")", each read with the separators after it.
// A sequence that is a repeat's operand has no record of its own: the repeat holds its groups.
// Nor has one of a single small node, which converts as that node: the node takes its place.
bool PlainNote::RecordParenthesized(const Recording& recording, unsigned depth, bool own) {
    if (depth >= MaxNestingDepth) {
        return false;
    }
    const std::uint64_t line = *recording.LastLine;
    AST::NoteRecords& records = *recording.Records;
    const std::size_t index = records.size();
    if (own) {
        AST::NoteRecord& sequence = StartRecord(recording, Cursor, Line);
        sequence.Name = '(';
        sequence.Flags |= AST::NoteRecord::Holds;
    }
    if (!Pass()) {
        return false;
    }
    do {
        if (!RecordOperands(recording, depth + 1, true)) {
            return false;
        }
    } while (!At(')'));
    if (!Pass()) {
        return false;
    }
    if (!own) {
        return true;
    }
    constexpr std::size_t SmallNode = 64;
    const std::size_t size = records.size();
    if (size > index + 1 && size <= index + 1 + SmallNode &&
        AST::NextRecord(records, index + 1) == size) {
        records[index + 1].Flags |=
            records[index].Flags & (AST::NoteRecord::Joined | AST::NoteRecord::LineFed);
        for (std::size_t i = index + 1; i < size; ++i) {
            records[i - 1] = records[i];
        }
        records.Truncate(size - 1);
        return true;
    }
    EndRecord(recording, index, line, size == index + 1);
    return true;
}

// A count, "*" or "%" and the operand: a sequence in parentheses or a note, and after "%" also
// a repeat with "*". The operand is one level deeper.
bool PlainNote::RecordRepeat(const Recording& recording, unsigned depth, bool each) {
    const char* const at = Cursor;
    const std::uint64_t atLine = Line;
    std::uint64_t count = 0;
    const char kind = ReadRepeat(count);
    if (kind == 0 || (kind == '%' && !each) || depth >= MaxNestingDepth) {
        return false;
    }
    const std::uint64_t line = *recording.LastLine;
    const std::size_t index = recording.Records->size();
    AST::NoteRecord& record = StartRecord(recording, at, atLine);
    record.Name = kind;
    record.Flags |= AST::NoteRecord::Holds;
    record.Modifier = static_cast<std::uint16_t>(count);
    bool read = false;
    if (At('(')) {
        read = RecordParenthesized(recording, depth + 1, false);
    } else if (AtDigit()) {
        read = kind == '%' && RecordRepeat(recording, depth + 1, false);
    } else {
        read = AtNoteStart() && RecordNote(recording);
    }
    if (!read) {
        return false;
    }
    // A repeat of zero times is not looked into; one of nothing makes nothing unless its
    // count is refused.
    const bool empty = recording.Records->size() == index + 1;
    EndRecord(recording, index, line, count == 0 || (empty && count <= IR::MaxRepeatCount));
    return true;
}

template <PlainNote::Mode M>
std::size_t PlainNote::Fill(AST::NoteAndDuration* result, AST::NoteRecord* record) {
    constexpr bool Build = M == Mode::Node;
    // Every part is written straight into the node: building a part aside and copying it in
    // costs more than the reading itself.
    const char* const begin = Cursor;
    const AST::SourceLocation location = Here();
    if constexpr (Build) {
        result->Location = location;
    }
    if (Cursor == End) {
        return 0;
    }
    if (FirstBytesOf<Grammar::Rest>.Has(*Cursor)) {
        ++Cursor;
        if constexpr (Build) {
            result->Note.template emplace<0>().Location = location;
        } else if constexpr (M == Mode::Record) {
            record->Name = 'R';
        }
        if (!ReadDuration<M>(result, record)) {
            return 0;
        }
    } else if (FirstBytesOf<Grammar::NoteName>.Has(*Cursor)) {
        AST::NoteNumber* number = nullptr;
        if constexpr (Build) {
            number = &result->Note.template emplace<1>();
            number->Location = location;
            number->Name.Name = *Cursor;
            number->Name.Location = location;
        } else if constexpr (M == Mode::Record) {
            record->Name = *Cursor;
        }
        ++Cursor;
        int minor = 0;
        while (At('s') || At('f')) {
            minor += *Cursor == 's' ? 1 : -1;
            ++Cursor;
        }
        if constexpr (Build) {
            number->Name.Minor = minor;
        } else if constexpr (M == Mode::Record) {
            if (minor < -127 || minor > 127) {
                record->Flags |= AST::NoteRecord::ReadAgain;
            }
            record->Minor = static_cast<std::int8_t>(minor);
        }
        const bool signedOctave = (At('+') || At('-')) && DigitFollows();
        if (signedOctave || AtDigit()) {
            const AST::SourceLocation at = Here();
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
            if constexpr (Build) {
                AST::NoteOctave& octave = number->Octave.emplace();
                octave.Location = at;
                octave.Value = *value;
            } else if constexpr (M == Mode::Record) {
                record->Flags |= *value >= -128 && *value <= 127 ? AST::NoteRecord::HasOctave
                                                                 : AST::NoteRecord::ReadAgain;
                record->Octave = static_cast<std::int8_t>(*value);
            }
        }
        if (!ReadDuration<M>(result, record)) {
            return 0;
        }
        if (At('!') || At('^') || At('~')) {
            const AST::SourceLocation at = Here();
            int accent = 0;
            int staccato = 0;
            int tenuto = 0;
            while (At('!') || At('^') || At('~')) {
                accent += *Cursor == '!';
                staccato += *Cursor == '^';
                tenuto += *Cursor == '~';
                ++Cursor;
            }
            if constexpr (Build) {
                AST::NoteAttribute& marks = result->Attribute.emplace();
                marks.Location = at;
                marks.Accent = accent;
                marks.Staccato = staccato;
                marks.Tenuto = tenuto;
            } else if constexpr (M == Mode::Record) {
                const int articulation = staccato - tenuto;
                if (accent > 255 || articulation < -127 || articulation > 127) {
                    record->Flags |= AST::NoteRecord::ReadAgain;
                }
                record->Accent = static_cast<std::uint8_t>(accent);
                record->Articulation = static_cast<std::int8_t>(articulation);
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

std::size_t PlainNote::Fill(AST::NoteAndDuration& node) { return Fill<Mode::Node>(&node, nullptr); }

} // namespace TONARC::Parser
