#pragma once

#include <cstdint>

// The compact strings and lists hold short contents in place in one 64-bit word, above its
// lowest byte, and read them where they lie; a longer content is held at an address in the
// same word.
namespace TONARC::AST {

#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the in-place form needs little endian");
#endif
static_assert(sizeof(std::uintptr_t) <= sizeof(std::uint64_t));

} // namespace TONARC::AST
