#pragma once

#include <string>

namespace TONARC::Driver {

/// Gives a path of 260 or more UTF-16 code units the extended-length prefix "\\?\" (or
/// "\\?\UNC" for a network path). Shorter and already prefixed paths are returned unchanged.
std::u16string AddLongPathPrefix(const std::u16string& path);

} // namespace TONARC::Driver
