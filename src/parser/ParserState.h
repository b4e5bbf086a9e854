#pragma once

#include "diagnostics/CompilerBase.h"
#include "diagnostics/MessageID.h"
#include "diagnostics/SourceLocation.h"
#include "syntax_tree/AST.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
    // Takes each phrase as soon as it is parsed, when the caller asked for that.
    const std::function<void(AST::Phrase&&)>* PhraseSink = nullptr;
    // Spare vectors that collect the items of a sequence while it is parsed, so that each
    // finished sequence gets one allocation of its exact size.
    std::vector<std::vector<AST::NoteSequenceItem>> SpareItemVectors;

    std::vector<AST::NoteSequenceItem> TakeItemVector() {
        if (SpareItemVectors.empty()) {
            return {};
        }
        auto items = std::move(SpareItemVectors.back());
        SpareItemVectors.pop_back();
        return items;
    }

    void GiveBackItemVector(std::vector<AST::NoteSequenceItem>&& items) {
        items.clear();
        SpareItemVectors.push_back(std::move(items));
    }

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
