#pragma once

#include "NumberConversion.h"
#include "syntax_tree/AST.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace TONARC::Parser {

/// Reads a note or rest in its plain forms straight from the text: a letter with accidentals
/// and an octave, or "R", then separators, an optional "/" with a length - a number, a number
/// with a divisor or a number with dots, or such lengths tied in parentheses - and for a note a
/// run of marks. It gives exactly the node the grammar rules give for such text and consumes
/// exactly what they consume. Anything else - a block comment never closed, a number with a
/// leading zero or out of range, a "/" without a length, an unclosed tie - makes it decline
/// without having changed anything, and the rules take over and report what is wrong.
///
/// The rules stay the definition: the reader takes a note only when the byte after it is one
/// that ends a note (the start of the next group, "&", ")" or ";"), so that a form the rules
/// read and the reader does not know is never cut short; and the bytes at which notes and
/// groups begin are taken from the rules.
class PlainNote {
  public:
    /// Reads from begin, which stands at the line and column (from 0) given; the sequences of
    /// the nodes it fills take their memory from the arena.
    PlainNote(const char* begin, const char* end, std::uint64_t line, std::uint64_t column,
              AST::NodeArena& arena)
        : Cursor(begin), End(end), Line(line), LineStart(begin - column), Arena(&arena) {}

    /// Fills the node, which holds nothing but its location, and returns the number of bytes
    /// read; or returns 0 to decline and leaves the node as it was.
    std::size_t Read(AST::NoteAndDuration& node);

    /// Reads the separators before a group of notes and the group itself when it is plain
    /// notes joined by "&" (or one plain note): appends the group the rules would append - one
    /// sequence of one note per operand, each located at its note, the group at the first - and
    /// returns the number of bytes read. Returns 0 and leaves the items as they were when the
    /// rules must read the group.
    std::size_t ReadGroup(AST::NodeVector<AST::NoteSequenceItem>& items);

    /// Reads the separators before a group and the group, its operands being plain notes,
    /// sequences in parentheses of such groups and repeats of these, nested no deeper than the
    /// nesting limit allows from depth; appends its records and adds its notes and rests to
    /// notes. Their offsets count from runBegin, and lastLine is the line of the run's last
    /// record (or of its beginning), which it updates. Returns the number of bytes read, or 0
    /// where the rules must read the group, with records appended that the caller drops.
    std::size_t RecordGroup(std::uint32_t& notes, unsigned depth, AST::NoteRecords& records,
                            const char* runBegin, std::uint64_t& lastLine);
    /// Reads groups one after another as RecordGroup does while their notes and rests stay
    /// within budget, adding them to notes and their number to groups; stops, as it was,
    /// before a group that it declines or that would go past the budget.
    void RecordGroups(std::uint32_t& groups, std::uint32_t& notes, std::uint64_t budget,
                      unsigned depth, AST::NoteRecords& records, const char* runBegin,
                      std::uint64_t& lastLine);

    /// The parts of a group read again, in the order the text has them, from text that
    /// RecordGroup has read: the separators before the group; an operand that opens "(", a
    /// repeat's count and operator, or a note; "&" before each further operand; ")" after the
    /// groups in parentheses. Each part is read with the separators after it.
    bool SkipSeparatorsBefore() { return SkipSeparators(); }
    bool AtOpen() const { return At('('); }
    bool AtClose() const { return At(')'); }
    /// Passes over "(" or ")" and the separators after it.
    bool Pass() {
        ++Cursor;
        return SkipSeparators();
    }
    /// Passes over "&" and the separators after it when the cursor is at one.
    bool Join() { return At('&') && Pass(); }
    /// Reads a repeat's count and its "*" or "%", with the separators after each, where the
    /// cursor is at a digit; the operator, or 0 where there is none.
    char ReadRepeat(std::uint64_t& count);
    bool AtDigit() const { return Cursor != End && IsDigit(*Cursor); }
    /// Fills the node, which holds nothing but its location, with the note at the cursor and
    /// returns the number of bytes read; 0 where the rules must read it.
    std::size_t ReadNote(AST::NoteAndDuration& node) { return Fill(node); }
    /// Where the reader stands, as a node position.
    AST::SourceLocation Location() const { return Here(); }

    /// True when no group of notes can start after the blanks at the cursor, so that the group
    /// rule would fail there without a message.
    static bool NoGroupStarts(const char* cursor, const char* end);

    /// Where the reader stopped, as a pointer and as line and column from 0.
    const char* Current() const { return Cursor; }
    std::uint64_t CurrentLine() const { return Line; }
    std::uint64_t CurrentColumn() const { return static_cast<std::uint64_t>(Cursor - LineStart); }
    /// Whether a repeat read since the start made nothing and so left no record.
    bool DroppedAny() const { return Dropped; }

  private:
    AST::SourceLocation Here() const {
        return {Line, static_cast<std::uint64_t>(Cursor - LineStart)};
    }
    bool At(char c) const { return Cursor != End && *Cursor == c; }
    bool DigitFollows() const { return Cursor + 1 < End && IsDigit(Cursor[1]); }
    bool AtNoteStart() const;
    /// Skips separators as the rules do: blanks, line comments and block comments; false at a
    /// block comment that is never closed, which the rules report.
    bool SkipSeparators() {
        // Mostly there is none, or one space before a note.
        if (Cursor != End && *Cursor == ' ' && Cursor + 1 != End && Cursor[1] > ' ' &&
            Cursor[1] != '/') {
            ++Cursor;
            return true;
        }
        if (Cursor == End || !CanStartSeparator(*Cursor)) {
            return true;
        }
        return SkipSeparatorRun();
    }
    bool SkipSeparatorRun();
    /// Passes over a number the way the numeric constant rule does; false on a leading zero
    /// before a digit, which the rule reports.
    bool SkipNumber();
    /// Reads a number the way the numeric constant rule does; nothing when the rule would
    /// report it.
    std::optional<std::uint32_t> ReadUnsigned();
    /// Reading a note into a node, passing over it and recording it share one definition:
    /// each mode reads exactly as strictly.
    enum class Mode { Skip, Node, Record };
    /// Where a group being recorded puts its records.
    struct Recording {
        AST::NoteRecords* Records;
        const char* RunBegin;
        /// The line of the last record of the run, which a record on another line tells.
        std::uint64_t* LastLine;
        std::uint32_t* Notes;
        /// Joined for the next record made, when it begins an operand after the first.
        std::uint8_t* Joins;
    };
    template <Mode M>
    bool ReadSimpleDuration(AST::SimpleDuration* duration, AST::NoteRecord* record);
    template <Mode M> bool ReadDuration(AST::NoteAndDuration* node, AST::NoteRecord* record);
    template <Mode M> std::size_t Fill(AST::NoteAndDuration* node, AST::NoteRecord* record);
    std::size_t Fill(AST::NoteAndDuration& node);
    bool RecordCommonNote(AST::NoteRecord& record);
    AST::NoteRecord& StartRecord(const Recording& recording, const char* at, std::uint64_t line);
    /// Drops the records from index on, the one there holding the rest, when they make
    /// nothing; the last record's line is then line again.
    void EndRecord(const Recording& recording, std::size_t index, std::uint64_t line,
                   bool makesNothing);
    bool RecordOperands(const Recording& recording, unsigned depth, bool first);
    bool RecordNote(const Recording& recording);
    bool RecordParenthesized(const Recording& recording, unsigned depth, bool own);
    bool RecordRepeat(const Recording& recording, unsigned depth, bool each);

    const char* Cursor;
    bool Dropped = false;
    const char* End;
    std::uint64_t Line;
    const char* LineStart;
    AST::NodeArena* Arena;
};

} // namespace TONARC::Parser
