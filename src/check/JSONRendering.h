#pragma once

#include "Diagnostic.h"

#include <string>

namespace TONARC::Check {

/// The version of the JSON form; it grows when a field changes meaning or goes away, not when
/// one is added.
inline constexpr int JSONFormatVersion = 1;

/// One diagnostic as one line of JSON (ending in a line feed), in the form that
/// docs/tonarc-check.schema.json describes.
std::string RenderJSON(const Diagnostic& diagnostic);

} // namespace TONARC::Check
