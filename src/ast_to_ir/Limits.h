#pragma once

#include <cstdint>

namespace TONARC::AST2IR {

/// The latest tick an event may start or end at: times are signed 32-bit.
inline constexpr std::int64_t MaxTime = 2147483647;
/// The most block elements all blocks of a module may hold together.
inline constexpr std::uint64_t MaxEvents = 16777216;

} // namespace TONARC::AST2IR
