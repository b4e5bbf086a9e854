#include "SourceFacts.h"

#include <algorithm>

namespace TONARC::Check {

SourceFacts::SourceFacts(const std::string& text, std::vector<std::string> commandNames)
    : Text(text), Tokens(text), CommandNames(std::move(commandNames)),
      Encoding(DetectEncoding(text)) {}

SourceEncoding DetectEncoding(const std::string& text) {
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFE &&
        static_cast<unsigned char>(text[1]) == 0xFF) {
        return SourceEncoding::Utf16BigEndian;
    }
    // Text in a Latin script saved as UTF-16 has a zero in every second byte.
    const std::size_t sample = std::min<std::size_t>(text.size(), 64);
    const auto zeros = std::count(text.begin(), text.begin() + static_cast<long>(sample), '\0');
    if (sample >= 2 && static_cast<std::size_t>(zeros) * 4 >= sample) {
        return SourceEncoding::Utf16WithoutMark;
    }
    return SourceEncoding::Plain;
}

} // namespace TONARC::Check
