#pragma once

#include "ir/IR.h"
#include "ir/Limits.h"

#include <cstdint>

namespace TONARC::IR {

/// Copies of a phrase share the blocks nested in it. Before attributes change events, every
/// track item that plays nested blocks under an attribute (its own, an enclosing one, or one
/// inside the phrase) is given its own copy of the whole phrase, so that an attribute changes
/// each event once and only the events it stands over. Throws MessageException (message 69)
/// rather than let the module grow past maxEvents block elements.
void GivePrivateBlocks(Module& module, std::uint64_t maxEvents = MaxEvents);

} // namespace TONARC::IR
