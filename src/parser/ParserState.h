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
    ParserState(Compiler::CompilerBase& parser, const std::string& sourceName, const char* end)
        : Parser(parser), SourceName(sourceName), End(end) {}

    Compiler::CompilerBase& Parser;
    const std::string& SourceName;
    const char* End;
    unsigned Depth = 0;
    // Takes each phrase as soon as it is parsed, when the caller asked for that.
    const std::function<void(AST::Phrase&&)>* PhraseSink = nullptr;
    // Whether plain notes are read straight from the text; without it the rules read them.
    bool PlainNotesDirectly = true;
    // Takes each phrase's notes while the phrase is parsed; reset once the phrase has been
    // handed to the phrase sink. Absent when the module keeps its phrases.
    AST::NodeArena* Arena = nullptr;
    // How many items the last statement and the last sequence in parentheses had, at most
    // MaxExpectedItems: sequences in the arena start out with room for that many.
    static constexpr std::size_t MaxExpectedItems = 256;
    std::size_t ExpectedStatementItems = 1;
    std::size_t ExpectedNestedItems = 1;
    // Spare vectors that collect the items of a sequence while it is parsed, so that each
    // finished sequence gets one allocation of its exact size. They live on the heap: they
    // outlive every reset of the arena.
    std::vector<AST::NodeVector<AST::NoteSequenceItem>> SpareItemVectors;

    AST::NodeVector<AST::NoteSequenceItem> TakeItemVector() {
        if (SpareItemVectors.empty()) {
            return AST::NodeVector<AST::NoteSequenceItem>(
                AST::NodeAllocator<AST::NoteSequenceItem>(nullptr));
        }
        auto items = std::move(SpareItemVectors.back());
        SpareItemVectors.pop_back();
        return items;
    }

    void GiveBackItemVector(AST::NodeVector<AST::NoteSequenceItem>&& items) {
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
