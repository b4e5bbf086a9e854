/*
 * Turns byte columns into character columns: the constructor indexes where each line starts, and
 * each lookup then walks only the bytes before the wanted column.
 */
#include "ColumnCounter.h"

namespace TONARC::SourceMapping {

ColumnCounter::ColumnCounter(const std::string& text) : Text(text) {
    LineStarts.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            LineStarts.push_back(i + 1);
        }
    }
}

std::uint64_t ColumnCounter::CharacterColumn(const Message::SourceLocation& location) const {
    if (location.Line == 0 || location.Line > LineStarts.size()) {
        return location.Column + 1;
    }
    const std::size_t start = LineStarts[location.Line - 1];
    std::uint64_t characters = 0;
    std::uint64_t byte = 0;
    for (; byte < location.Column && start + byte < Text.size(); ++byte) {
        // Continuation bytes of a UTF-8 sequence do not start a character.
        if ((static_cast<unsigned char>(Text[start + byte]) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    // With 3 ASCII bytes left and Column 5, this gives 3 + 2 + 1 = 6.
    return characters + (location.Column - byte) + 1;
}

} // namespace TONARC::SourceMapping
