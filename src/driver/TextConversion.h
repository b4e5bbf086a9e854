#pragma once

#include <string>

namespace TONARC::Driver {

/// UTF-8 to UTF-16. Every ill-formed piece of the input (a stray byte, a truncated or overlong
/// sequence, an encoded surrogate) becomes one U+FFFD; zero bytes are converted like any other.
std::u16string ToUTF16(const std::string& text);

/// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD (EF BF BD).
std::string ToUTF8(const std::u16string& text);

} // namespace TONARC::Driver
