#pragma once

#include "ir/IR.h"

namespace TONARC::IR {

/// Empties the attribute lists the IR processor's walk has consumed: those of compositions,
/// track lists, tracks, track items and every block a track item plays. A list left anywhere
/// the IR-to-MIDI compiler looks is then an internal fault.
void RemoveConsumedAttributes(Module& module);

} // namespace TONARC::IR
