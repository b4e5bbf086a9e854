#pragma once

#include "Diagnostic.h"
#include "SourceText.h"

#include <string>

namespace TONARC::Check {

/// Prints a diagnostic the way compilers do, with its notes after it:
///   song.txt:3:14: error: unexpected token '}', did you forget ';'? [24]
///       3 |     C D E }
///         |          ^
///   help: add `;` here
/// The source line is left out when `source` is null or the diagnostic has no position.
/// `color` adds the terminal's escape sequences for bold and colours.
std::string RenderText(const Diagnostic& diagnostic, const SourceText* source, bool color);

} // namespace TONARC::Check
