#pragma once

#include "SourceText.h"
#include "SourceTokens.h"

#include <string>
#include <vector>

namespace TONARC::Check {

/// How a file's bytes were written, as far as a mistake in saving it can be seen.
enum class SourceEncoding { Plain, Utf16BigEndian, Utf16WithoutMark };

/// What the checker knows of one source besides the compiler's messages.
struct SourceFacts {
    SourceFacts(const std::string& text, std::vector<std::string> commandNames);

    SourceText Text;
    SourceTokens Tokens;
    std::vector<std::string> CommandNames;
    SourceEncoding Encoding = SourceEncoding::Plain;
};

/// A big-endian byte-order mark, or zero bytes in every other place near the start.
SourceEncoding DetectEncoding(const std::string& text);

} // namespace TONARC::Check
