/*
 * Steers how PEGTL matches each rule of the note grammar and turns a failure that must not be
 * passed over into a message and an exception. Tables keyed by rule type, read at compile time,
 * say which message a rule reports, whether it adds a nesting level and at which bytes it is worth
 * trying. ErrorControl consults them: its match tests the next byte, then the depth, and then
 * hands over to the normal control, while its raise looks up the message and goes through
 * RaiseSyntaxError. The ParserState passed along with the input carries the depth count, the
 * source name, the end of the text and the receiver of messages.
 */
#pragma once

#include "Actions.h"
#include "FirstBytes.h"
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
// This one fails when text is left over, so the message is about what could have stood there
// instead.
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

// The rules that open one more level of nesting.
template <typename Rule> inline constexpr bool OpensNestingLevel = false;
// Levels of all these kinds add up in one count: a parenthesis inside a nested block inside a
// repeat operand makes three.
template <> inline constexpr bool OpensNestingLevel<NoteSequenceInParentheses> = true;
template <> inline constexpr bool OpensNestingLevel<NestedNoteSequenceBlock>   = true;
// A repeat standing inside another's operand takes a further level, with no parenthesis or brace
// needed.
template <> inline constexpr bool OpensNestingLevel<RepeatEachOperand>         = true;
template <> inline constexpr bool OpensNestingLevel<RepeatOperand>             = true;

// Rules not even tried where the next byte cannot begin them, which saves time and nothing
// else: the bytes come from the rules themselves, so a rule skipped would have failed without
// effect. A nested block is only ever tried where separators have just been passed over.
template <typename Rule> inline constexpr std::optional<FirstBytes> TriedOnlyAt = std::nullopt;
template <> inline constexpr std::optional<FirstBytes> TriedOnlyAt<NoteRepeatEachExpression>  = FirstBytesOf<NoteRepeatEachExpression>;
template <> inline constexpr std::optional<FirstBytes> TriedOnlyAt<NoteRepeatExpression>      = FirstBytesOf<NoteRepeatExpression>;
// A trap can be listed only if it must read a byte before it raises. The set of a sequence stops
// at the first rule that cannot be empty, so a raise behind such a rule does not widen it.
template <> inline constexpr std::optional<FirstBytes> TriedOnlyAt<TrapMissingRepeatOperator> = FirstBytesOf<TrapMissingRepeatOperator>;
template <> inline constexpr std::optional<FirstBytes> TriedOnlyAt<NoteAndDuration>           = FirstBytesOf<NoteAndDuration>;
template <> inline constexpr std::optional<FirstBytes> TriedOnlyAt<NoteSequenceInParentheses> = FirstBytesOf<NoteSequenceInParentheses>;
// This set leaves out the bytes of any leading separators. Trying the rule at a blank or a comment
// could therefore be refused here although the rule itself would match, so a new use of it in the
// grammar has to pass the separators first.
template <> inline constexpr std::optional<FirstBytes> TriedOnlyAt<NestedNoteSequenceBlock>   = FirstBytesPastSeparators<NestedNoteSequenceBlock>;
// clang-format on

/// Reports a syntax error at `at` (the token is looked for behind it) and ends the parse.
template <typename Iterator>
[[noreturn]] void RaiseSyntaxError(ParserState& state, MessageID id, const Iterator& at,
                                   const std::string& ruleName,
                                   std::vector<std::string> extraArgs = {}) {
    // The token comes first and the extra arguments follow in their order: NestingTooDeep gets the
    // token, then the limit.
    std::vector<std::string> args{DelimitToken(at.data, state.End)};
    for (auto& a : extraArgs) {
        args.push_back(std::move(a));
    }
    // This has to come before the throw. The message holds the ID, the arguments and the location;
    // the exception holds only the rule's name and the position.
    state.Parser.AddMessage({Message::MessageKind::Error, id, state.SourceName,
                             ParserState::Location(at), std::move(args)});
    throw parse_error("parse error matching " + ruleName, position(at, state.SourceName));
}

// For a code point found to be invalid outside the matching of a rule. It gives the same message
// as a failed Escape and puts LongUnicodeEscape in the exception's text, whoever calls it.
template <typename Input>
[[noreturn]] void RaiseInvalidCodePoint(const Input& in, ParserState& state) {
    RaiseSyntaxError(state, MessageID::InvalidEscapeSequence, in.iterator(),
                     std::string(demangle<LongUnicodeEscape>()));
}

// Replaces only raise and match; everything else a PEGTL control provides, such as running the
// actions, is inherited from normal.
template <typename Rule> struct ErrorControl : normal<Rule> {
    template <typename Input, typename... States>
    [[noreturn]] static void raise(const Input& in, ParserState& state, States&&...) {
        // As a template member, raise is compiled only for rules that are demanded or raised
        // somewhere. A rule that merely fails needs no entry in RaiseMessage, but putting it into
        // a must without one stops the build here.
        static_assert(RaiseMessage<Rule>.has_value(), "a rule that can raise needs a message");
        RaiseSyntaxError(state, *RaiseMessage<Rule>, in.iterator(), std::string(demangle<Rule>()));
    }

    // The byte test has to stay ahead of the depth test. At full depth, a byte that cannot begin a
    // parenthesised sequence then gives a plain false, and the parser can try another alternative;
    // the other way round it would end the parse with NestingTooDeep.
    template <apply_mode A, rewind_mode M, template <typename...> class Action,
              template <typename...> class Control, typename Input, typename... States>
    static bool match(Input& in, ParserState& state, States&&... st) {
        if constexpr (TriedOnlyAt<Rule>.has_value()) {
            // With Empty set, the rule could match or raise at any byte and at the end of the
            // text, so skipping it would change the result. This also stops a rule whose beginning
            // has a form FirstBytes does not know, since that counts as able to do anything.
            static_assert(!TriedOnlyAt<Rule>->Empty,
                          "a rule that can act anywhere is tried anywhere");
            // The end of the text is tested first because there is no byte to peek at there.
            // Nothing has been read when this returns false, so the input needs no rewinding.
            if (in.empty() || !TriedOnlyAt<Rule>->Has(in.peek_char())) {
                return false;
            }
        }
        if constexpr (OpensNestingLevel<Rule>) {
            // Deep nesting is refused before it can exhaust the stack.
            if (state.Depth >= MaxNestingDepth) {
                // Depth counts the levels already open, so exactly MaxNestingDepth of them are
                // allowed: with a limit of 3, the third level enters at Depth 2 and the fourth is
                // refused at Depth 3. The refusal comes on trying the rule, before it is known
                // whether it would match.
                RaiseSyntaxError(state, MessageID::NestingTooDeep, in.iterator(),
                                 std::string(demangle<Rule>()), {std::to_string(MaxNestingDepth)});
            }
            ++state.Depth;
            const bool result =
                normal<Rule>::template match<A, M, Action, Control>(in, state, st...);
            // Reached after a match and after a plain failure alike, so an alternative tried next
            // starts from the same depth.
            --state.Depth;
            return result;
        } else {
            // Control is handed on unchanged, so the rules inside this one come through the same
            // tests.
            return normal<Rule>::template match<A, M, Action, Control>(in, state, st...);
        }
    }
};

} // namespace TONARC::Parser::Grammar
