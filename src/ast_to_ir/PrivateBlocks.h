#pragma once

#include "ir/IR.h"
#include "ir/Limits.h"

#include <cstdint>
#include <vector>

namespace TONARC::IR {

/// Copies of a phrase share the blocks nested in it. Before attributes change events, every
/// track item that plays nested blocks under an attribute (its own, an enclosing one, or one
/// inside the phrase) is given its own copy of the whole phrase, so that an attribute changes
/// each event once and only the events it stands over; the last such item of a phrase that no
/// other item plays as it is takes the phrase itself. Each of those items counts its copy's
/// elements toward the limit all the same: throws MessageException (message 69) where the
/// module with all copies would hold more than maxEvents block elements. Returns the elements
/// counted for the copies not made. With the list of compositions that may be played (by
/// index; empty for all), an item of one never played counts its copy and is given none.
std::uint64_t GivePrivateBlocks(Module& module, std::uint64_t maxEvents = MaxEvents,
                                const std::vector<bool>& played = {});

} // namespace TONARC::IR
