#pragma once

#include "FrontEnd.h"
#include "IStdErrWriter.h"

#include <ostream>
#include <string>
#include <vector>

namespace TONARC::Driver {

/// Runs the checker's command line, `tonarc-check [options] FILE...`: compiles each file as
/// tonarc does, writing nothing, and prints its diagnostics with columns, the source line and
/// help to `err`, or as JSON lines to `out`. `errIsTerminal` decides colour under
/// --color=auto. Returns 0 without errors, 1 with errors, 2 for a bad command line or a file
/// that cannot be read.
int RunCheckFrontEnd(const std::vector<std::string>& arguments, std::ostream& out,
                     IStdErrWriter& err, bool errIsTerminal, const CompileFunction& compile);

} // namespace TONARC::Driver
