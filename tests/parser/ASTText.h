#pragma once

#include "syntax_tree/AST.h"

#include <string>

namespace TONARC::Parser::Test {

/// One line of text that states a tree's shape: phrases, then compositions. A sequence that
/// is the lone wrapper of a note or repeat shows bare, any other sequence in parentheses;
/// sequences of a group are joined by "&", groups by a space.
std::string ToText(const AST::Module& module);
std::string ToText(const AST::NoteSequence& sequence);

/// Every note and rest of the module's phrases, in order, with the position of each of its
/// nodes: "C4/8.!@1:2 n1:2 l1:2 o1:3 d1:5 b1:5 m1:6 a1:7".
std::string NotePositions(const AST::Module& module);

} // namespace TONARC::Parser::Test
