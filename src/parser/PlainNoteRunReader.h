#pragma once

#include "syntax_tree/AST.h"

#include <cstdint>

namespace TONARC::Parser {

/// Reads the groups of a run of plain notes kept as text again, one at a time, to exactly the
/// nodes the parser stores for them when it keeps the tree.
class PlainNoteRunReader {
  public:
    /// The nodes of a group of several notes take their memory from the arena.
    PlainNoteRunReader(const AST::PlainNoteRun& run, AST::NodeArena& arena);

    /// Reads the next group. A group of one note fills note, which holds nothing yet, and
    /// gives true: that note alone is what the group makes. A group of several notes is
    /// appended to items as the parser builds it, and gives false. Throws std::logic_error
    /// where the text does not read as a group, which it did when the parser kept it.
    bool Next(AST::NoteAndDuration& note, AST::NodeVector<AST::NoteSequenceItem>& items);

  private:
    const char* Cursor;
    const char* End;
    std::uint64_t Line;
    std::uint64_t Column;
    AST::NodeArena& Arena;
};

} // namespace TONARC::Parser
