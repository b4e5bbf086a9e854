#pragma once

#include "IStdErrWriter.h"

#include <memory>

namespace TONARC::Driver {

/// The writer for this process's standard error: one that shows the text on a terminal or
/// console, or one that passes the UTF-8 bytes on to a file or a pipe. Each Write is one call
/// whose failure is ignored: a lost diagnostic does not stop the run.
std::unique_ptr<IStdErrWriter> CreateStdErrWriter();

} // namespace TONARC::Driver
