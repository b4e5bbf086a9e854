#pragma once

namespace TONARC::Driver {

/// The command-line library's style word for this platform's command lines.
int GetCommandLineStyle();

} // namespace TONARC::Driver
