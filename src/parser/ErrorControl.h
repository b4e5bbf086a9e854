#pragma once

#include "Actions.h"
#include "NoteSequenceGrammar.h"
#include "NumberConversion.h"
#include "ParserState.h"
#include "Token.h"

#include <optional>
#include <string>
#include <vector>

namespace TONARC::Parser::Grammar {

using Message::MessageID;

// The message each demanded rule and each trap reports when it fails.
template <typename Rule> inline constexpr std::optional<MessageID> RaiseMessage = std::nullopt;

// clang-format off
template <> inline constexpr std::optional<MessageID> RaiseMessage<AttributeArgument>                 = MessageID::ExpectingAttributeArgument;
template <> inline constexpr std::optional<MessageID> RaiseMessage<CommaSeparatedOptionalAttributeArguments> = MessageID::ParseErrorCommaSeparatedOptionalAttributeArguments;
template <> inline constexpr std::optional<MessageID> RaiseMessage<AttributeList>                     = MessageID::ExpectingIdentifierAfterLeftBracket;
template <> inline constexpr std::optional<MessageID> RaiseMessage<AttributeNameAndArguments>         = MessageID::ExpectingIdentifierAfterComma;
template <> inline constexpr std::optional<MessageID> RaiseMessage<RightBracket>                      = MessageID::UnexpectedTokenMissingRightBracket;
template <> inline constexpr std::optional<MessageID> RaiseMessage<BlockBegin>                        = MessageID::UnexpectedTokenExpectingLeftBrace;
template <> inline constexpr std::optional<MessageID> RaiseMessage<BlockEnd>                          = MessageID::UnexpectedToken;
template <> inline constexpr std::optional<MessageID> RaiseMessage<RightParenthesis>                  = MessageID::UnexpectedTokenMissingRightParenthesis;
template <> inline constexpr std::optional<MessageID> RaiseMessage<Semicolon>                         = MessageID::UnexpectedTokenMissingSemicolon;
template <> inline constexpr std::optional<MessageID> RaiseMessage<CommandArgument>                   = MessageID::ExpectingCommandArgument;
template <> inline constexpr std::optional<MessageID> RaiseMessage<OneOrMoreTrackBlocks>              = MessageID::UnexpectedTokenExpectingTrackBlocks;
template <> inline constexpr std::optional<MessageID> RaiseMessage<CompositionName>                   = MessageID::ExpectingCompositionName;
template <> inline constexpr std::optional<MessageID> RaiseMessage<Separators>                        = MessageID::ParseErrorSeparators;
template <> inline constexpr std::optional<MessageID> RaiseMessage<EndOfText>                         = MessageID::ExpectingPhraseOrComposition;
template <> inline constexpr std::optional<MessageID> RaiseMessage<UntilBlockCommentEnd>              = MessageID::UnterminatedBlockComment;
template <> inline constexpr std::optional<MessageID> RaiseMessage<Escape>                            = MessageID::InvalidEscapeSequence;
template <> inline constexpr std::optional<MessageID> RaiseMessage<NotDigit>                          = MessageID::NumberWithLeadingZero;
template <> inline constexpr std::optional<MessageID> RaiseMessage<TwoHexDigits>                      = MessageID::ExpectingTwoHexDigits;
template <> inline constexpr std::optional<MessageID> RaiseMessage<FourHexDigits>                     = MessageID::ExpectingFourHexDigits;
template <> inline constexpr std::optional<MessageID> RaiseMessage<EightHexDigits>                    = MessageID::ExpectingEightHexDigits;
template <> inline constexpr std::optional<MessageID> RaiseMessage<DoubleQuotedBody>                  = MessageID::UnterminatedDoubleQuotedString;
template <> inline constexpr std::optional<MessageID> RaiseMessage<SingleQuotedBody>                  = MessageID::UnterminatedSingleQuotedString;
template <> inline constexpr std::optional<MessageID> RaiseMessage<TrapNeitherCompositionNorPhrase>   = MessageID::UnexpectedTokenExpectingPhraseOrComposition;
template <> inline constexpr std::optional<MessageID> RaiseMessage<NoteSequenceBlockWithoutAttributes> = MessageID::ExpectingLeftBrace;
template <> inline constexpr std::optional<MessageID> RaiseMessage<NoteSequenceStatementsAndBlocks>   = MessageID::ParseErrorNoteSequenceStatementsAndBlocks;
template <> inline constexpr std::optional<MessageID> RaiseMessage<NoteSequenceAndSeparators>         = MessageID::UnexpectedTokenExpectingNotes;
template <> inline constexpr std::optional<MessageID> RaiseMessage<DurationOrDurationSet>             = MessageID::ExpectingDurationAfterSlash;
template <> inline constexpr std::optional<MessageID> RaiseMessage<SpaceDelimitedDurations>           = MessageID::ExpectingDurationSpecifiers;
template <> inline constexpr std::optional<MessageID> RaiseMessage<TrapMissingRepeatOperator>         = MessageID::ExpectingStarOrPercentAfterNumber;
template <> inline constexpr std::optional<MessageID> RaiseMessage<RepeatOperand>                     = MessageID::UnexpectedTokenExpectingNotesAfterStar;
template <> inline constexpr std::optional<MessageID> RaiseMessage<RepeatEachOperand>                 = MessageID::UnexpectedTokenExpectingNotesAfterPercent;
template <> inline constexpr std::optional<MessageID> RaiseMessage<ParallelOperand>                   = MessageID::UnexpectedTokenExpectingNotesAfterAmpersand;
template <> inline constexpr std::optional<MessageID> RaiseMessage<PhraseName>                        = MessageID::ExpectingPhraseName;

// The rules that open one more level of nesting, and the byte with which that level begins
// (0: the level begins wherever the rule is tried).
template <typename Rule> inline constexpr std::optional<char> OpensNestingLevel = std::nullopt;
template <> inline constexpr std::optional<char> OpensNestingLevel<NoteSequenceInParentheses> = '(';
template <> inline constexpr std::optional<char> OpensNestingLevel<NestedNoteSequenceBlock>   = '{';
template <> inline constexpr std::optional<char> OpensNestingLevel<RepeatEachOperand>         = '\0';
template <> inline constexpr std::optional<char> OpensNestingLevel<RepeatOperand>             = '\0';
// clang-format on

// Rules that can only match when the next byte is one of a few are not even tried elsewhere.
// This only saves time: a rule skipped here would have failed without effect.
enum class FirstBytes { Any, Digit, Note };
template <typename Rule> inline constexpr FirstBytes FirstBytesOf = FirstBytes::Any;
// clang-format off
template <> inline constexpr FirstBytes FirstBytesOf<NoteRepeatEachExpression>  = FirstBytes::Digit;
template <> inline constexpr FirstBytes FirstBytesOf<NoteRepeatExpression>      = FirstBytes::Digit;
template <> inline constexpr FirstBytes FirstBytesOf<TrapMissingRepeatOperator> = FirstBytes::Digit;
template <> inline constexpr FirstBytes FirstBytesOf<NoteAndDuration>           = FirstBytes::Note;
// clang-format on

inline bool CanStart(FirstBytes bytes, char c) {
    if (bytes == FirstBytes::Digit) {
        return IsDigit(c);
    }
    return CanStartNote(c);
}

/// Reports a syntax error at `at` (the token is looked for behind it) and ends the parse.
template <typename Iterator>
[[noreturn]] void RaiseSyntaxError(ParserState& state, MessageID id, const Iterator& at,
                                   const std::string& ruleName,
                                   std::vector<std::string> extraArgs = {}) {
    std::vector<std::string> args{DelimitToken(at.data, state.End)};
    for (auto& a : extraArgs) {
        args.push_back(std::move(a));
    }
    state.Parser.AddMessage({Message::MessageKind::Error, id, state.SourceName,
                             ParserState::Location(at), std::move(args)});
    throw parse_error("parse error matching " + ruleName, position(at, state.SourceName));
}

template <typename Input>
[[noreturn]] void RaiseInvalidCodePoint(const Input& in, ParserState& state) {
    RaiseSyntaxError(state, MessageID::InvalidEscapeSequence, in.iterator(),
                     std::string(demangle<LongUnicodeEscape>()));
}

template <typename Rule> struct ErrorControl : normal<Rule> {
    template <typename Input, typename... States>
    [[noreturn]] static void raise(const Input& in, ParserState& state, States&&...) {
        static_assert(RaiseMessage<Rule>.has_value(), "a rule that can raise needs a message");
        RaiseSyntaxError(state, *RaiseMessage<Rule>, in.iterator(), std::string(demangle<Rule>()));
    }

    template <apply_mode A, rewind_mode M, template <typename...> class Action,
              template <typename...> class Control, typename Input, typename... States>
    static bool match(Input& in, ParserState& state, States&&... st) {
        if constexpr (FirstBytesOf<Rule> != FirstBytes::Any) {
            if (in.empty() || !CanStart(FirstBytesOf<Rule>, in.peek_char())) {
                return false;
            }
        }
        if constexpr (OpensNestingLevel<Rule>.has_value()) {
            constexpr char first = *OpensNestingLevel<Rule>;
            if (first != '\0' && (in.empty() || in.peek_char() != first)) {
                return false;
            }
            // Deep nesting is refused before it can exhaust the stack.
            if (state.Depth >= MaxNestingDepth) {
                RaiseSyntaxError(state, MessageID::NestingTooDeep, in.iterator(),
                                 std::string(demangle<Rule>()), {std::to_string(MaxNestingDepth)});
            }
            ++state.Depth;
            const bool result =
                normal<Rule>::template match<A, M, Action, Control>(in, state, st...);
            --state.Depth;
            return result;
        } else {
            return normal<Rule>::template match<A, M, Action, Control>(in, state, st...);
        }
    }
};

} // namespace TONARC::Parser::Grammar
