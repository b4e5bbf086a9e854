#pragma once

#include <string>

namespace TONARC::Parser {

/// The token named in a syntax error raised at p: after the separators, an identifier, a number
/// or one character; "<EOF>" at the end of the text, before bytes that are no character, or
/// when a block comment before it is never closed. A "0" followed by digits is taken whole.
std::string DelimitToken(const char* p, const char* end);

} // namespace TONARC::Parser
