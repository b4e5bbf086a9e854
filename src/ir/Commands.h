#pragma once

#include "IR.h"
#include "syntax_tree/AST.h"

namespace TONARC::IR {

/// Appends a command to the composition, its name and texts kept once in the module.
void AddCommand(Module& module, Composition& composition, const AST::Command& command);

/// Appends a track list to the composition and returns it.
TrackList& AddTrackList(Composition& composition, AST::AttributeList attributes);

/// The command of a statement as the syntax tree has it, its arguments read from the cursor,
/// which is left past them.
AST::Command MakeCommand(const Module& module, const Statement& statement,
                         AST::ChunkList<CommandArgument>::const_iterator& argument);

} // namespace TONARC::IR
