/*
 * Turns an argument kind into the word shown in messages; the cases must match IntKind, DoubleKind
 * and StringKind in ICommandProcessor.
 */
#include "GetTypeName.h"

#include "diagnostics/Exceptions.h"

namespace TONARC::IR2MIDI {

std::string GetTypeName(std::size_t kind) {
    switch (kind) {
    case 0:
        return "int";
    case 1:
        return "double";
    case 2:
        return "string";
    default:
        throw Exceptions::InvalidArgumentException("TONARC::IR2MIDI::GetTypeName(): Unknown type.");
    }
}

} // namespace TONARC::IR2MIDI
