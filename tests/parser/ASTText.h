#pragma once

#include "syntax_tree/AST.h"

#include <string>

namespace TONARC::Parser::Test {

/// One line of text that states a tree's shape: phrases, then compositions. A sequence that
/// is the lone wrapper of a note or repeat shows bare, any other sequence in parentheses;
/// sequences of a group are joined by "&", groups by a space.
std::string ToText(const AST::Module& module);
std::string ToText(const AST::NoteSequence& sequence);

} // namespace TONARC::Parser::Test
