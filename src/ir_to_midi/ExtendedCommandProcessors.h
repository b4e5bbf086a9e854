#pragma once

#include "ICommandProcessor.h"

#include <memory>
#include <vector>

namespace TONARC::IR2MIDI {

/// The commands beyond tempo, volume, panpot, program and insert: meter, key, the texts,
/// track names, controllers, pitch bend, pressure and swing.
std::vector<std::unique_ptr<ICommandProcessor>>
CreateExtendedCommandProcessors(IIR2MIDICompiler* compiler);

} // namespace TONARC::IR2MIDI
