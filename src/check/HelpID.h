#pragma once

#include <string>
#include <vector>

namespace TONARC::Check {

/// The fixes the checker suggests; each has one text in the table of HelpText.cpp.
enum class HelpID {
    AddSemicolonHere,
    AddClosingBrace,
    FlatIsF,
    SharpIsS,
    GermanH,
    NoteLetterUpperCase,
    RestUpperCase,
    BarLine,
    RestWithoutMarks,
    WholeNumber,
    CommaBetweenArguments,
    DidYouMean,
    ChordWithAmpersand,
    StraightQuotes,
    NoColonAfterCommand,
    PhraseInTrack,
    OctaveWithoutSpace,
    RepeatNeedsOperator,
    SaveAsUtf8FromBigEndian,
    SaveAsUtf8WithoutMark,
    EndBarWithSemicolon,
    PlayPhraseFromTrack,
    PlayOrRemovePhrase,
    InsertOrRemoveComposition,
};

/// The help text with "{0}", "{1}" … replaced by the arguments.
std::string HelpText(HelpID id, const std::vector<std::string>& args = {});

} // namespace TONARC::Check
