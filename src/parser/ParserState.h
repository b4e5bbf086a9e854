#pragma once

#include "diagnostics/CompilerBase.h"
#include "diagnostics/MessageID.h"
#include "diagnostics/SourceLocation.h"
#include "syntax_tree/AST.h"
#include "syntax_tree/ICompositionSink.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace TONARC::Parser {

/// Parentheses, nested blocks and repeat operands deeper than this are refused.
inline constexpr unsigned MaxNestingDepth = 256;

/// What every rule of one parse shares besides the cursor: where messages go and how deep the
/// current construct is nested.
struct ParserState {
    ParserState(Compiler::CompilerBase& parser, const std::string& sourceName, const char* end,
                AST::NodeArena& arena)
        : Parser(parser), SourceName(sourceName), End(end), Arena(arena) {}

    Compiler::CompilerBase& Parser;
    const std::string& SourceName;
    const char* End;
    // Where the notes' sequences take their memory.
    AST::NodeArena& Arena;
    unsigned Depth = 0;
    // Takes each phrase as soon as it is parsed, when the caller asked for that.
    const std::function<void(AST::Phrase&&)>* PhraseSink = nullptr;
    // Takes the parts of each composition as they are read, when the caller asked for that;
    // the module then keeps no composition.
    AST::ICompositionSink* CompositionSink = nullptr;
    // Whether plain notes are read straight from the text; without it the rules read them.
    bool PlainNotesDirectly = true;
    // Where groups of plain notes kept as the text they were read from record their notes, for
    // the converter; null where they are built as trees. Only where each phrase is converted
    // while the text is alive.
    AST::NoteRecords* Records = nullptr;
    // Whether the arena is reset once each phrase has been handed to the phrase sink; not when
    // the module keeps its phrases and their arena.
    bool ResetArenaPerPhrase = false;
    // How many items the last statement and the last sequence in parentheses had, at most
    // MaxExpectedItems: new sequences start out with room for that many.
    static constexpr std::size_t MaxExpectedItems = 256;
    std::size_t ExpectedStatementItems = 1;
    std::size_t ExpectedNestedItems = 1;
    // The notes and rests read so far in the phrase being parsed, and the most it may hold.
    std::uint64_t PhraseNoteItems = 0;
    std::uint64_t NoteItemLimit = 0;
    // The fewest events the statements and blocks of the phrase being parsed convert to, and
    // whether the rest of it is no longer kept, from where.
    std::uint64_t PhraseEvents = 0;
    bool PhraseCut = false;
    /// Whether the command being read has gone to the composition sink.
    bool CommandBegun = false;
    AST::SourceLocation PhraseCutAt;
    // Where the statement being read begins in the text.
    const char* StatementBegin = nullptr;
    // Just past the last closing brace read: where the phrase or composition just read ends.
    Message::SourceLocation LastClosingBrace;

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
