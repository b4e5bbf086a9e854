#pragma once

#include <string>

namespace TONARC::Message {

/// The sentence that begins messages 0 to 5.
extern const std::string InternalCompilerErrorText;

} // namespace TONARC::Message
