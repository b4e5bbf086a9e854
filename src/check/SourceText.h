#pragma once

#include "Diagnostic.h"
#include "diagnostics/SourceLocation.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace TONARC::Check {

/// The source split into lines, converting between the compiler's positions (line, byte column
/// from 0) and byte offsets and editor positions (line, character column from 1).
class SourceText {
  public:
    explicit SourceText(std::string text);

    const std::string& GetText() const { return Text; }
    std::uint64_t GetLineCount() const { return LineStarts.size(); }
    /// The line without its line end (a carriage return before the line feed is dropped too);
    /// empty for a line that does not exist.
    std::string_view GetLine(std::uint64_t line) const;

    /// The byte offset of a compiler position, clamped to the end of its line and the text.
    std::size_t ToOffset(const Message::SourceLocation& location) const;
    /// The editor position of a byte offset.
    Position ToPosition(std::size_t offset) const;

  private:
    std::string Text;
    std::vector<std::size_t> LineStarts;
};

/// True for a UTF-8 lead byte or a one-byte character: the bytes that begin a character.
inline bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

/// The number of characters in the bytes.
std::uint64_t CountCharacters(std::string_view bytes);

} // namespace TONARC::Check
