/*
 * Turns a help id and its arguments into the sentence shown to the user. The texts sit in one
 * table indexed by the enum's numeric value, so the table and HelpID must keep the same order and
 * length. HelpText copies the entry and fills the copy's numbered placeholders one argument at a
 * time.
 */
#include "HelpID.h"

#include <array>
#include <stdexcept>

namespace TONARC::Check {

namespace {

// clang-format off
const std::array<const char*, 24> Texts = {
    /* AddSemicolonHere          */ "add `;` here",
    /* AddClosingBrace           */ "add `}` to close the block",
    /* FlatIsF                   */ "a flat is written `f` after the letter: `{0}`",
    /* SharpIsS                  */ "a sharp is written `s` after the letter: `{0}`",
    /* GermanH                   */ "there is no note `H`: the note written H in German is `B`, and German B is `Bf`",
    /* NoteLetterUpperCase       */ "note letters are upper case: `{0}`",
    /* RestUpperCase             */ "a rest is an upper-case `R`",
    /* BarLine                   */ "there are no bar lines: end the bar's statement with `;` instead of `|`",
    /* RestWithoutMarks          */ "a rest takes no accent, staccato or tenuto marks: remove `{0}`",
    /* WholeNumber               */ "numbers are whole numbers: write `{0}`",
    /* CommaBetweenArguments     */ "separate the arguments with `,`: `{0}, {1}`",
    /* DidYouMean                */ "did you mean `{0}`?",
    /* ChordWithAmpersand        */ "a chord is written with `&` between its notes: `{0}`",
    /* StraightQuotes            */ "write names in straight quotes: `{0}`",
    /* NoColonAfterCommand       */ "the arguments follow the command's name after a space: `{0} …;`",
    /* PhraseInTrack             */ "a phrase cannot play another phrase: name `{0}` in a track block instead, `0 { {0}; }`",
    /* OctaveWithoutSpace        */ "write the octave right after the letter, without a space: `{0}`",
    /* RepeatNeedsOperator       */ "repeat with `*` or `%`, as in `{0} * C`",
    /* SaveAsUtf8FromBigEndian   */ "the file is UTF-16 big-endian: save it as UTF-8 (or UTF-16 little-endian with a byte-order mark)",
    /* SaveAsUtf8WithoutMark     */ "the file looks like UTF-16 without a byte-order mark: save it as UTF-8 (or UTF-16 little-endian with a byte-order mark)",
    /* EndBarWithSemicolon       */ "if the bar ends here, add `;` here; otherwise indent the next line further",
    /* PlayPhraseFromTrack       */ "to play phrase '{0}', name it in a track block of a composition, `0 { {0}; }`; to play the note, give it a length, `{0}/4`",
    /* PlayOrRemovePhrase        */ "name it in a track block, `0 { {0}; }`, or remove it",
    /* InsertOrRemoveComposition */ "insert it, `insert {0};`, or remove it",
};
// clang-format on

} // namespace

// An id past the table makes at() throw std::out_of_range. A placeholder without an argument stays
// in the text, and an argument without a placeholder is ignored.
std::string HelpText(HelpID id, const std::vector<std::string>& args) {
    std::string text = Texts.at(static_cast<std::size_t>(id));
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The braces must touch the digit to match, so the block braces in `0 { {0}; }` survive:
        // with "A" it becomes `0 { A; }`.
        const std::string placeholder = "{" + std::to_string(i) + "}";
        // A text may use one argument several times, as PlayPhraseFromTrack does with {0}. The
        // search resumes behind the inserted text, so an argument that itself contains "{0}"
        // cannot make the loop run forever.
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + args[i].size())) {
            text.replace(at, placeholder.size(), args[i]);
        }
    }
    return text;
}

} // namespace TONARC::Check
