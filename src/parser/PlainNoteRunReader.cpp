/*
 * Walks the text of a run group by group, keeping only a position: each call to Next starts a
 * fresh PlainNote there and stores where it stopped, so the groups come out in text order and a
 * call that throws leaves the position where it was.
 */
#include "PlainNoteRunReader.h"

#include "PlainNote.h"

#include <stdexcept>

namespace TONARC::Parser {

PlainNoteRunReader::PlainNoteRunReader(const AST::PlainNoteRun& run, AST::NodeArena& arena)
    : Cursor(run.Begin), End(run.End), Line(run.Location.Line), Column(run.Location.Column),
      Arena(arena) {}

bool PlainNoteRunReader::Next(AST::NoteAndDuration& note,
                              AST::NodeVector<AST::NoteSequenceItem>& items) {
    PlainNote first(Cursor, End, Line, Column, Arena);
    if (first.ReadFirstOfGroup(note) == 0) {
        throw std::logic_error("a run of plain notes does not read again");
    }
    if (!first.AtJoin()) {
        Cursor = first.Current();
        Line = first.CurrentLine();
        Column = first.CurrentColumn();
        return true;
    }
    // Rare: the whole group is read once more, as the parser would have built it.
    PlainNote group(Cursor, End, Line, Column, Arena);
    // This starts again at the group's beginning, so items receives the first note too, and what
    // the first reader put into note is not part of the result.
    if (group.ReadGroup(items) == 0) {
        throw std::logic_error("a run of plain notes does not read again");
    }
    Cursor = group.Current();
    Line = group.CurrentLine();
    Column = group.CurrentColumn();
    return false;
}

} // namespace TONARC::Parser
