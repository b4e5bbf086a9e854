#pragma once

#include "IR.h"
#include "syntax_tree/AST.h"

#include <cstddef>
#include <limits>
#include <string_view>

namespace TONARC::IR {

/// Appends a command without its arguments to the composition, its name kept once in the
/// module; the arguments added after it are its own.
void BeginCommand(Module& module, Composition& composition, std::string_view name,
                  AST::SourceLocation location);
/// Appends an argument to the composition's last command, its text kept once in the module.
void AddCommandArgument(Module& module, Composition& composition, const AST::Literal& argument);
/// Appends a command with its arguments.
void AddCommand(Module& module, Composition& composition, const AST::Command& command);

/// Appends a track list to the composition and returns it.
TrackList& AddTrackList(Module& module, Composition& composition,
                        const AST::AttributeList& attributes);

/// The command of a statement as the syntax tree has it, with at most the first `most` of its
/// arguments; the others are only counted (AST::Command::ArgumentsNotHeld).
AST::Command MakeCommand(const Module& module, const StatementStream::const_iterator& statement,
                         std::size_t most = std::numeric_limits<std::size_t>::max());
/// The same into a command read into before, whose room is used again: a composition inserted
/// millions of times reads its commands as often.
void ReadCommand(const Module& module, const StatementStream::const_iterator& statement,
                 std::size_t most, AST::Command& command);

} // namespace TONARC::IR
