/*
 * Reads the notes of a phrase. Blocks hold statements, statements hold sequences, sequences hold
 * groups joined by "&", and a group's operands may be sequences in parentheses again, so the rules
 * recurse and some are declared before they are defined. PlainNote reads the same notes by hand
 * and must give the same result, so a change to the note syntax here has to be made there too.
 */
#pragma once

#include "ModuleGrammar.h"

namespace TONARC::Parser::Grammar {

// clang-format off
// Notes, rests and their lengths and marks.
struct NoteName                   : range<'A', 'G'> {};
struct Accidentals                : plus<one<'s', 'f'>> {};
struct NoteOctave                 : SignedNumericConstant {};
struct NoteNumber                 : seq<NoteName, opt<Accidentals>, opt<NoteOctave>> {};
struct Rest                       : one<'R'> {};

struct SimpleDurationBase         : NumericConstant {};
struct SimpleDurationModifier     : NumericConstant {};
struct SimpleDurationModifierDots : plus<one<'.'>> {};
// The number is tried before the dots: "4.3" is base 4 with modifier 3, while "4.." fails after
// its first dot, rewinds and is read as two dots.
struct SimpleDuration             : seq<SimpleDurationBase,
                                        opt<sor<seq<one<'.'>, SimpleDurationModifier>, SimpleDurationModifierDots>>> {};
struct SpaceDelimitedDurations    : plus<Padded<SimpleDuration>> {};
struct SimpleDurationSet          : seq<one<'('>, Must<SpaceDelimitedDurations>, Must<RightParenthesis>> {};
struct DurationOrDurationSet      : sor<SimpleDurationSet, SimpleDuration> {};
// Matches even without a "/", so a note may leave its length out; after a "/" a length must
// follow.
struct Duration                   : seq<Separators, opt<Padded<one<'/'>>, Must<DurationOrDurationSet>, Separators>> {};

struct NoteAttributeMarkRun       : plus<one<'!', '^', '~'>> {};
struct NoteAttributeMarks         : seq<Separators, opt<NoteAttributeMarkRun, Separators>> {};
struct NoteAndDuration            : sor<seq<NoteNumber, Duration, NoteAttributeMarks>, seq<Rest, Duration>> {};

// Groups, parentheses and repeats.
struct NoteSequence;
struct NoteRepeatExpression;
struct NoteSequenceAndSeparators  : Padded<NoteSequence> {};
struct NoteSequenceInParentheses  : seq<one<'('>, Must<NoteSequenceAndSeparators>, Must<RightParenthesis>> {};

struct RepeatCount                : NumericConstant {};
// A "*" repeat may stand directly under "%", as in "2 % 3 * C", but "2 * 3 % C" is an error at the
// 3.
struct RepeatEachOperand          : sor<NoteSequenceInParentheses, NoteRepeatExpression, NoteAndDuration> {};
struct RepeatOperand              : sor<NoteSequenceInParentheses, NoteAndDuration> {};
struct NoteRepeatEachExpression   : seq<RepeatCount, Padded<one<'%'>>, Must<RepeatEachOperand>> {};
struct NoteRepeatExpression       : seq<RepeatCount, Padded<one<'*'>>, Must<RepeatOperand>> {};
struct TrapMissingRepeatOperator  : seq<NumericConstant, raise<TrapMissingRepeatOperator>> {};

// The trap must stay behind both repeats, since it raises an error on any number they leave.
struct NoteSequenceItem           : sor<NoteSequenceInParentheses, NoteRepeatEachExpression, NoteRepeatExpression,
                                        TrapMissingRepeatOperator, NoteAndDuration> {};
struct ParallelOperand            : NoteSequenceItem {};  // its own name, its own message
// "&" binds tighter than a sequence: "C & E G" is the group of C and E, then the group G.
struct ParallelNoteSequences      : seq<NoteSequenceItem, star<Separators, one<'&'>, Separators, Must<ParallelOperand>>> {};
struct NoteSequence               : plus<Padded<ParallelNoteSequences>> {};

// Statements and blocks.
struct NoteSequenceBlockWithAttributes;
struct NoteSequenceStatement            : seq<AttributeLists, NoteSequence, Must<Semicolon>> {};
// Blocks and statements both begin with attribute lists, so a statement's lists are read twice:
// the block rule rewinds when no "{" follows them.
struct NoteSequenceStatementsAndBlocks  : star<sor<NoteSequenceBlockWithAttributes, NoteSequenceStatement>> {};
struct NoteSequenceBlockWithoutAttributes
    : seq<BlockBegin, Must<NoteSequenceStatementsAndBlocks>, Must<BlockEnd>> {};
struct NestedNoteSequenceBlock          : NoteSequenceBlockWithoutAttributes {};
struct NoteSequenceBlockWithAttributes  : seq<AttributeLists, NestedNoteSequenceBlock> {};
// clang-format on

} // namespace TONARC::Parser::Grammar
