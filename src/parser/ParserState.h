#pragma once

#include "diagnostics/CompilerBase.h"
#include "diagnostics/MessageID.h"
#include "diagnostics/SourceLocation.h"

#include <cstddef>
#include <string>

namespace TONARC::Parser {

/// Parentheses, nested blocks and repeat operands deeper than this are refused.
inline constexpr unsigned MaxNestingDepth = 256;

/// What every rule of one parse shares besides the cursor: where messages go and how deep the
/// current construct is nested.
struct ParserState {
    Compiler::CompilerBase& Parser;
    const std::string& SourceName;
    const char* End;
    unsigned Depth = 0;

    /// PEGTL counts columns from 1; our columns count bytes from 0.
    template <typename Iterator> static Message::SourceLocation Location(const Iterator& it) {
        return {it.line, it.column - 1};
    }

    void ReportOutOfRange(std::string text, Message::SourceLocation location) {
        Parser.AddMessage({Message::MessageKind::Error,
                           Message::MessageID::IntegerLiteralOutOfRange,
                           SourceName,
                           location,
                           {std::move(text)}});
    }
};

} // namespace TONARC::Parser
