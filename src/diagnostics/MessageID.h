#pragma once

#include <cstdint>

namespace TONARC::Message {

/// The message numbers; the printer keeps one text per number.
enum class MessageID : std::int32_t {
    InternalCompilerError = 0,
    InternalCompilerErrorInPhrase2IR = 1,
    InternalCompilerErrorInComposition2IR = 2,
    InternalCompilerErrorInIRProcessor = 3,
    InternalCompilerErrorInIR2MIDI = 4,
    UnprocessedAttribute = 5,
    DuplicateCompositionOrPhraseName = 6,
    DuplicateCompositionName = 7,
    DuplicatePhraseName = 8,
    NoSuchPhrase = 9,
    NoSuchComposition = 10,
    TrackNumberOutOfRangeFatal = 11,
    TrackNumberOutOfRange = 12,
    RepeatCountTooLarge = 13,
    IntegerLiteralOutOfRange = 14,
    OctaveOutOfRange = 15,
    ExpectingAttributeArgument = 16,
    ParseErrorCommaSeparatedOptionalAttributeArguments = 17,
    ExpectingIdentifierAfterLeftBracket = 18,
    ExpectingIdentifierAfterComma = 19,
    UnexpectedTokenMissingRightBracket = 20,
    UnexpectedTokenExpectingLeftBrace = 21,
    UnexpectedToken = 22,
    UnexpectedTokenMissingRightParenthesis = 23,
    UnexpectedTokenMissingSemicolon = 24,
    ExpectingCommandArgument = 25,
    ParseErrorCommandsAndTrackListBlocks = 26,
    UnexpectedTokenExpectingTrackBlocks = 27,
    ParseErrorSpaceSeparatedOptionalTrackItems = 28,
    ExpectingCompositionName = 29,
    ParseErrorSeparators = 30,
    ParseErrorSeparator = 31,
    ExpectingPhraseOrComposition = 32,
    UnterminatedBlockComment = 33,
    InvalidEscapeSequence = 34,
    NumberWithLeadingZero = 35,
    ExpectingTwoHexDigits = 36,
    ExpectingFourHexDigits = 37,
    ExpectingEightHexDigits = 38,
    UnterminatedDoubleQuotedString = 39,
    UnterminatedSingleQuotedString = 40,
    UnexpectedTokenExpectingPhraseOrComposition = 41,
    ExpectingPhraseOrCompositionAlt = 42,
    ExpectingLeftBrace = 43,
    ParseErrorSimpleDurationModifier = 44,
    ParseErrorNoteNumber = 45,
    ParseErrorNoteSequenceStatementsAndBlocks = 46,
    UnexpectedTokenExpectingNotes = 47,
    ParseErrorSpaceDelimitedChords = 48,
    ExpectingDurationAfterSlash = 49,
    ExpectingDurationSpecifiers = 50,
    ExpectingStarOrPercentAfterNumber = 51,
    UnexpectedTokenExpectingNotesAfterStar = 52,
    UnexpectedTokenExpectingNotesAfterPercent = 53,
    UnexpectedTokenExpectingNotesAfterAmpersand = 54,
    ExpectingPhraseName = 55,
    InvalidAttribute = 56,
    InvalidCommand = 57,
    CircularCompositionDependency = 58,
    CompositionInsertedFromHere = 59,
    CompilationStartedFromComposition = 60,
    WrongNumberOfCommandArguments = 61,
    WrongCommandArgumentType = 62,
    InvalidPanpotValue = 63,
    InvalidProgramName = 64,
    InvalidTempoValue = 65,
    InvalidVolumeValue = 66,
    InvalidDuration = 67,
    TimeOutOfRange = 68,
    TooManyEvents = 69,
    NestingTooDeep = 70,

    // The warnings of the diagnostics program; the compiler never raises them.
    StatementRunsOnIntoNextBar = 100,
    NoteNamedLikePhrase = 101,
    PhraseNeverPlayed = 102,
    CompositionNeverUsed = 103,
};

/// One past the highest number of the compiler's messages; the numbers below it are dense.
inline constexpr std::int32_t MessageIDCount = 71;

/// The diagnostics program's own messages take the numbers from 100 up to one before this;
/// the numbers between the two ranges have no text.
inline constexpr std::int32_t CheckMessageIDFirst = 100;
inline constexpr std::int32_t CheckMessageIDEnd = 104;

} // namespace TONARC::Message
