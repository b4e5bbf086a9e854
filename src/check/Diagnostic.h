#pragma once

#include "diagnostics/MessageID.h"
#include "diagnostics/MessageKind.h"
#include "diagnostics/SourceLocation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TONARC::Check {

/// A place in the source as an editor shows it: line and column both from 1, the column counted
/// in characters (code points), not bytes.
struct Position {
    std::uint64_t Line = 0;
    std::uint64_t Column = 0;
};

/// From Start up to End, End excluded; an empty range is a point between two characters.
struct Range {
    Position Start;
    Position End;
};

/// A note that belongs to a diagnostic, such as where a composition was inserted from.
struct RelatedLocation {
    Message::MessageKind Kind = Message::MessageKind::Note;
    Message::MessageID ID = Message::MessageID::InternalCompilerError;
    std::string File;
    std::optional<Range> Where;
    std::string Text;
    Message::SourceLocation Reported;
};

/// One diagnostic as the checker prints it and the language server publishes it.
struct Diagnostic {
    Message::MessageKind Kind = Message::MessageKind::Error;
    Message::MessageID ID = Message::MessageID::InternalCompilerError;
    std::string File;
    /// Absent for messages about the whole file.
    std::optional<Range> Where;
    std::string Text;
    /// The name that turns a warning off ("unused-phrase"); empty for everything else.
    std::string WarningName;
    /// Each entry says how to fix the mistake.
    std::vector<std::string> Help;
    std::vector<RelatedLocation> Related;
    /// The position the compiler reported: its line and its byte column from 0.
    Message::SourceLocation Reported;
};

} // namespace TONARC::Check
