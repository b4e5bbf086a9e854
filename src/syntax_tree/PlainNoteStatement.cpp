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
    return run;
}

// The lead holds the statement's separators and attribute lists: the run begins on the
// statement's line unless a line feed lies in it, and then in the column after the last one.
PlainNoteRun RunOf(const AttributedNoteStatement& statement, const PhraseText& text) {
    const char* const start = statement.Begin - statement.Lead;
    SourceLocation location(statement.StatementLocation.Line,
                            std::uint64_t{statement.StatementLocation.Column} + statement.Lead);
    for (const char* c = start; c != statement.Begin; ++c) {
        if (*c == '\n') {
            ++location.Line;
            location.Column = static_cast<std::uint32_t>(statement.Begin - c - 1);
        }
    }
    PlainNoteRun run;
    run.Begin = statement.Begin;
    run.End = text.End;
    run.Location = location;
    run.Records = text.Records;
    run.First = statement.First;
    run.Count = statement.Count;
    return run;
}

// A group starts with every record that is not joined to the one before it.
std::uint32_t RecordedGroups(const NoteRecords& records, std::uint32_t first, std::uint32_t count) {
    std::uint32_t groups = 0;
    const std::size_t end = std::size_t{first} + count;
    for (std::size_t i = first; i < end; i = NextRecord(records, i)) {
        if ((records[i].Flags & NoteRecord::Joined) == 0) {
            ++groups;
        }
    }
    return groups;
}

} // namespace TONARC::AST
