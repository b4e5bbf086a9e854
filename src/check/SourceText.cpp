/*
 * Records where each line begins once, then answers position queries from that list. Compiler
 * positions become byte offsets by adding the column to a line start, and offsets become editor
 * positions by a binary search and a count of UTF-8 characters.
 */
#include "SourceText.h"

#include <algorithm>

namespace TONARC::Check {

// Even an empty text has one line, and a text that ends in a line feed has an empty last line.
SourceText::SourceText(std::string text) : Text(std::move(text)) {
    LineStarts.push_back(0);
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\n') {
            LineStarts.push_back(i + 1);
        }
    }
}

// The view points into this object's text and must not outlive it.
std::string_view SourceText::GetLine(std::uint64_t line) const {
    if (line == 0 || line > LineStarts.size()) {
        return {};
    }
    const std::size_t begin = LineStarts[line - 1];
    std::size_t end = line < LineStarts.size() ? LineStarts[line] - 1 : Text.size();
    if (end > begin && Text[end - 1] == '\r') {
        --end;
    }
    return std::string_view(Text).substr(begin, end - begin);
}

std::size_t SourceText::ToOffset(const Message::SourceLocation& location) const {
    if (location.Line == 0) {
        return 0;
    }
    if (location.Line > LineStarts.size()) {
        return Text.size();
    }
    const std::size_t begin = LineStarts[location.Line - 1];
    const std::size_t end =
        location.Line < LineStarts.size() ? LineStarts[location.Line] - 1 : Text.size();
    return std::min<std::size_t>(begin + location.Column, end);
}

Position SourceText::ToPosition(std::size_t offset) const {
    offset = std::min(offset, Text.size());
    const auto after = std::upper_bound(LineStarts.begin(), LineStarts.end(), offset);
    const std::size_t index = static_cast<std::size_t>(after - LineStarts.begin()) - 1;
    const std::size_t begin = LineStarts[index];
    const std::string_view before = std::string_view(Text).substr(begin, offset - begin);
    return {index + 1, CountCharacters(before) + 1};
}

std::uint64_t CountCharacters(std::string_view bytes) {
    return static_cast<std::uint64_t>(std::count_if(bytes.begin(), bytes.end(), StartsCharacter));
}

} // namespace TONARC::Check
