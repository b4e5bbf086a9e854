/*
 * Asks a compiler built on an empty module for its commands once, then returns copies.
 */
#include "CommandNames.h"

#include "ir_to_midi/IR2MIDICompiler.h"

namespace TONARC::Check {

std::vector<std::string> GetCommandNames() {
    static const std::vector<std::string> names =
        IR2MIDI::IR2MIDICompiler(IR::Module{}, {}).GetCommandNames();
    return names;
}

} // namespace TONARC::Check
