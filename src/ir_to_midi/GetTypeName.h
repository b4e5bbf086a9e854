#pragma once

#include <cstddef>
#include <string>

namespace TONARC::IR2MIDI {

/// The name of a command argument kind, by its alternative number in AST::Literal's value:
/// "int", "double" or "string"; throws InvalidArgumentException for any other number.
std::string GetTypeName(std::size_t kind);

} // namespace TONARC::IR2MIDI
