#pragma once

#include "IR.h"

#include <string_view>
#include <vector>

namespace TONARC::IR {

/// Whether each composition of the module, by its index, may be played when the compilation
/// starts from the entry: the entry, and every composition named by the first argument of an
/// "insert" in one that may be played. A composition it leaves out is certainly never played;
/// one it keeps may still not be (its insert may fail first).
std::vector<bool> PlayedCompositions(const Module& module, std::string_view entry);

} // namespace TONARC::IR
