/*
 * Defines the shared sentence once; static initialisers in other source files can't count on it
 * being built yet.
 */
#include "InternalCompilerErrorText.h"

namespace TONARC::Message {

const std::string InternalCompilerErrorText =
    "An internal compiler error has occurred during the compilation process. Please submit a bug "
    "report with full source code if appropriate.";

} // namespace TONARC::Message
