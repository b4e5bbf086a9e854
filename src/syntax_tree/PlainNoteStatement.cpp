#include "AST.h"

namespace TONARC::AST {

PlainNoteRun RunOf(const PlainNoteStatement& statement, const PhraseText& text) {
    PlainNoteRun run;
    run.Begin = statement.Begin;
    run.End = text.End;
    run.Location = statement.Location;
    run.Records = text.Records;
    run.First = statement.First;
    run.Count = statement.Count;
    // A group starts with every record that is not joined to the one before it.
    const NoteRecords& records = *text.Records;
    const std::size_t end = std::size_t{statement.First} + statement.Count;
    for (std::size_t i = statement.First; i < end; i = NextRecord(records, i)) {
        if ((records[i].Flags & NoteRecord::Joined) == 0) {
            ++run.Groups;
        }
    }
    return run;
}

} // namespace TONARC::AST
