#pragma once

#include <string>

namespace TONARC::Driver {

/// The UTF-16 name to hand to the file functions for a UTF-8 path. A path whose absolute form
/// has 260 or more code units is made absolute (which also turns its slashes into
/// backslashes) and given the extended-length prefix, which works on absolute paths only;
/// any other path is passed on as it is.
std::wstring ToPlatformPath(const std::string& path);

/// The absolute form of a UTF-16 path, or the path itself when it has none.
std::wstring GetFullPath(const std::wstring& path);

} // namespace TONARC::Driver
