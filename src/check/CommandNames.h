#pragma once

#include <string>
#include <vector>

namespace TONARC::Check {

/// The names of the commands the compiler knows, from its own registry.
std::vector<std::string> GetCommandNames();

} // namespace TONARC::Check
