#pragma once

#include <optional>
#include <string>
#include <vector>

namespace TONARC::Check {

/// The known name closest to a misspelt one: one that differs only in case, else the one with
/// the fewest letters added, dropped, changed or swapped, when that is few for the name's
/// length. Nothing when no name is close.
std::optional<std::string> NearestName(const std::string& name,
                                       const std::vector<std::string>& known);

} // namespace TONARC::Check
