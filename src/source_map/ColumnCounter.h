#pragma once

#include "diagnostics/SourceLocation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TONARC::SourceMapping {

/// Turns the byte columns of source positions into the columns people count: characters
/// from 1, so a tab or a letter with an accent is one column. Keeps a reference to the text.
class ColumnCounter {
  public:
    explicit ColumnCounter(const std::string& text);

    /// The character column, from 1, of a position in the text; a position past the end of
    /// its line counts the missing bytes as characters.
    std::uint64_t CharacterColumn(const Message::SourceLocation& location) const;

  private:
    const std::string& Text;
    /// Offsets of the first byte of each line; line 1 at 0.
    std::vector<std::size_t> LineStarts;
};

} // namespace TONARC::SourceMapping
