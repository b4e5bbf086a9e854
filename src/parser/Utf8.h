#pragma once

#include <cstddef>
#include <string>

namespace TONARC::Parser {

/// Decodes the character at p; returns its length in bytes, or 0 when the bytes there are no
/// character (stray continuation byte, truncated or overlong sequence, value above 0x10FFFF).
/// Surrogate values are characters like any other.
std::size_t DecodeUTF8(const char* p, const char* end, char32_t& codePoint);

/// Appends the code point as one to four bytes; surrogates are encoded like any other value.
void AppendUTF8(std::string& out, char32_t codePoint);

/// Letters, digits, "_" and the extra characters allowed inside identifiers.
bool IsIdentifierOther(char32_t codePoint);
/// An identifier character that may also begin one: no digit, no combining mark.
bool IsIdentifierFirst(char32_t codePoint);

} // namespace TONARC::Parser
