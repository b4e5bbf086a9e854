/*
 * Turns a diagnostic into one finished line of the form "name(line): kind: text" and passes it to
 * the writer. The message number picks a template from a table built on first use, the kind picks
 * its label, and SubstituteArgs puts the arguments into the numbered braces. The table, the
 * message numbers and the arguments supplied by the reporting code have to agree; an unknown
 * number or kind, or a missing argument, throws std::out_of_range before anything is written.
 */
#include "MessagePrinter.h"

#include "diagnostics/InternalCompilerErrorText.h"
#include "parser/Characters.h"
#include "parser/NumberConversion.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace TONARC::Driver {

namespace {

using Message::MessageIDCount;

using TextTable = std::array<std::string, Message::CheckMessageIDEnd>;
// Both groups of messages are looked up by number in one table, so the ordinary numbers must end
// before the check numbers begin; otherwise one text would overwrite another.
static_assert(MessageIDCount <= Message::CheckMessageIDFirst);

// Numbers without a text stay empty, and GetText refuses them.
TextTable BuildTexts() {
    // "{n}" stands for argument n. A text may pass over arguments or repeat them: 62 uses {1} and
    // {2} but not {0}, and 101 uses {0} three times. The position in the list decides the number,
    // not the comment beside it, so an entry inserted or dropped in the middle shifts every text
    // after it. The single '{' in 21 and 43 is printed as it is, because no closing brace follows
    // it.
    const std::string& ice = Message::InternalCompilerErrorText;
    // clang-format off
    TextTable texts = {
        /*  0 */ ice,
        /*  1 */ ice + " (Phrase2IR: Phrase = '{0}', Message = '{1}')",
        /*  2 */ ice + " (Composition2IR: Composition = '{0}', Message = '{1}')",
        /*  3 */ ice + " (IRProcessor: Message = '{0}')",
        /*  4 */ ice + " (IR2MIDI: Message = '{0}')",
        /*  5 */ ice + " (Unprocessed attribute: '{0}')",
        /*  6 */ "composition or phrase named '{0}' is already defined",
        /*  7 */ "composition named '{0}' is already defined",
        /*  8 */ "phrase named '{0}' is already defined",
        /*  9 */ "cannot find a phrase named '{0}'",
        /* 10 */ "cannot find a composition named '{0}'",
        /* 11 */ "track number '{0}' is out of range (must be 0 <= # < {1})",
        /* 12 */ "track number '{0}' is out of range (must be 0 <= # < {1})",
        /* 13 */ "repeat count '{0}' is too large (must be <= {1})",
        /* 14 */ "integer literal '{0}' is out of range",
        /* 15 */ "octave value '{0}' is out of range (must be between 0 and 10)",
        /* 16 */ "expecting numeric constant, string literal or identifier after ','",
        /* 17 */ "parse error: GrammarCommaSeparatedOptionalAttributeArguments",
        /* 18 */ "expecting identifier after '['",
        /* 19 */ "expecting identifier here (consider removing trailing ',')",
        /* 20 */ "unexpected token '{0}', did you forget ']'?",
        /* 21 */ "unexpected token '{0}', expecting '{'",
        /* 22 */ "unexpected token '{0}'",
        /* 23 */ "unexpected token '{0}', did you forget ')'?",
        /* 24 */ "unexpected token '{0}', did you forget ';'?",
        /* 25 */ "expecting numeric constant, string literal or identifier after ','",
        /* 26 */ "parse error: GrammarCommandsAndTrackListBlocks",
        /* 27 */ "unexpected token '{0}', expecting track blocks",
        /* 28 */ "parse error: GrammarSpaceSeparatedOptionalTrackItems",
        /* 29 */ "expecting valid name for composition",
        /* 30 */ "parse error: GrammarSeparators",
        /* 31 */ "parse error: GrammarSeparator",
        /* 32 */ "expecting 'phrase' or 'composition'",
        /* 33 */ "unterminated block comment (missing '*/')",
        /* 34 */ "invalid escape sequence",
        /* 35 */ "numeric constant may not be prefixed with '0'",
        /* 36 */ "expecting 2 xdigits after '\\x'",
        /* 37 */ "expecting 4 xdigits after '\\u'",
        /* 38 */ "expecting 8 xdigits after '\\U'",
        /* 39 */ "unterminated string literal (missing double quote)",
        /* 40 */ "unterminated string literal (missing single quote)",
        /* 41 */ "unexpected token '{0}', expecting 'phrase' or 'composition'",
        /* 42 */ "expecting 'phrase' or 'composition'",
        /* 43 */ "expecting '{' here",
        /* 44 */ "parse error: GrammarSimpleDurationModifier",
        /* 45 */ "parse error: GrammarNoteNumber",
        /* 46 */ "parse error: GrammarNoteSequenceStatementsAndBlocks",
        /* 47 */ "unexpected token '{0}', expecting notes",
        /* 48 */ "parse error: GrammarSpaceDelimitedChords",
        /* 49 */ "expecting duration specifier after '/'",
        /* 50 */ "expecting duration specifiers, not '{0}'",
        /* 51 */ "expecting '*' or '%' after numeric constant",
        /* 52 */ "unexpected token '{0}', expecting notes",
        /* 53 */ "unexpected token '{0}', expecting notes",
        /* 54 */ "unexpected token '{0}', expecting notes",
        /* 55 */ "expecting valid name for phrase",
        /* 56 */ "invalid attribute '{0}'",
        /* 57 */ "invalid command '{0}'",
        /* 58 */ "composition '{0}': circular dependency detected",
        /* 59 */ "composition '{0}' was inserted from here",
        /* 60 */ "compilation started from composition '{0}'",
        /* 61 */ "wrong number of arguments passed to command '{0}'; {2} expected, {1} found",
        /* 62 */ "command argument {1} has a wrong type; expecting '{2}' here",
        /* 63 */ "invalid panpot value '{0}'",
        /* 64 */ "invalid program name",
        /* 65 */ "invalid tempo value '{0}'",
        /* 66 */ "invalid volume value '{0}'",
        /* 67 */ "invalid duration '{0}'",
        /* 68 */ "time is out of range (must be <= {0} ticks)",
        /* 69 */ "too many events (must be <= {0})",
        /* 70 */ "nesting is too deep (must be <= {1} levels)",
        /* 71 */ "note key '{0}' is out of range (must be between 0 and 127)",
        /* 72 */ "too many compositions inserted (must be <= {0})",
        /* 73 */ "time between events of track {0} is too long ({1} ticks, must be <= {2})",
        /* 74 */ "wrong number of arguments passed to attribute '{0}'; {2} expected, {1} found",
        /* 75 */ "attribute argument {1} has a wrong type; expecting '{2}' here",
        /* 76 */ "invalid transpose value '{0}' (must be between -127 and 127)",
        /* 77 */ "transposing by {0} takes a note to key {1} (must be between 0 and 127)",
        /* 78 */ "invalid velocity value '{0}' (must be between 1 and 127)",
        /* 79 */ "invalid repeat count '{0}' (must be between 1 and 100)",
        /* 80 */ "attribute '{0}' can only be written on a track item",
        /* 81 */ "invalid meter numerator '{0}' (must be between 1 and 255)",
        /* 82 */ "invalid meter denominator '{0}' (must be 1, 2, 4, 8, 16 or 32)",
        /* 83 */ "invalid key name '{0}'",
        /* 84 */ "invalid key mode '{0}' (must be 'major' or 'minor')",
        /* 85 */ "key '{0}' needs more than 7 sharps or flats",
        /* 86 */ "invalid controller number '{0}' (must be between 0 and 127)",
        /* 87 */ "invalid controller value '{0}' (must be between 0 and 127)",
        /* 88 */ "invalid pitch bend value '{0}' (must be between -8192 and 8191)",
        /* 89 */ "invalid pressure value '{0}' (must be between 0 and 127)",
        /* 90 */ "invalid swing value '{0}' (must be between 50 and 75)",
        /* 91 */ "invalid swing grid '{0}' (must be 8 or 16)",
    };
    // The list above fills the slots from 0 without gaps, so texts with higher numbers are
    // assigned by index. The slots between, 92 to 99, stay empty.
    texts[100] = "statement runs on into line {0}, which reads like a new bar";
    texts[101] = "'{0}' plays the note {0}, not the phrase named '{0}'";
    texts[102] = "phrase '{0}' is not played by any composition";
    texts[103] = "composition '{0}' is neither the entry composition nor inserted";
    // clang-format on
    return texts;
}

// Indexed by the numeric value of MessageKind, so the order here must follow that enumeration: 0
// reads "fatal error" and 3 reads "note".
const std::array<std::string, 4> KindNames = {"fatal error", "error", "warning", "note"};

using Parser::IsDigit;

// The leading digits of the text between the braces; the rest is ignored ("{0x}" reads 0).
std::size_t ParseIndex(const std::string& text, std::size_t begin, std::size_t end) {
    // The caller has seen a digit at `begin`, so at least one is found here; `end` is the closing
    // brace and is not read.
    std::size_t digitsEnd = begin;
    while (digitsEnd < end && IsDigit(text[digitsEnd])) {
        ++digitsEnd;
    }
    const auto value = Parser::ToUnsigned(std::string_view(text).substr(begin, digitsEnd - begin));
    // Digits alone can fail to convert only by being too large, hence the wording of the error.
    if (!value) {
        throw std::out_of_range("MessagePrinter::SubstituteArgs() : placeholder number is "
                                "too large");
    }
    return static_cast<std::size_t>(*value);
}

} // namespace

// The writer is not owned: the caller keeps it alive for as long as this printer or a copy of it,
// such as the one inside a callback, may be called. Refusing null here lets operator() use the
// pointer without a test.
MessagePrinter::MessagePrinter(IStdErrWriter* pStdErrWriter) : Writer(pStdErrWriter) {
    if (Writer == nullptr) {
        throw std::invalid_argument(
            "MessagePrinter::MessagePrinter(pStdErrWriter): pStdErrWriter is null");
    }
}

const std::string& MessagePrinter::GetText(Message::MessageID id) {
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const TextTable texts = BuildTexts();
    // A negative number wraps to a huge index, so at() refuses it too.
    const std::string& text = texts.at(static_cast<std::size_t>(static_cast<std::int32_t>(id)));
    // An empty slot is a number inside the table that has no message; at() accepts it, so it needs
    // its own test.
    if (text.empty()) {
        throw std::out_of_range("MessagePrinter::GetText() : no message with this number");
    }
    return text;
}

const std::string& MessagePrinter::GetKindName(Message::MessageKind kind) {
    // As in GetText, a negative value wraps to a huge index, and at() throws for anything outside
    // the four names.
    return KindNames.at(static_cast<std::size_t>(static_cast<std::int32_t>(kind)));
}

bool MessagePrinter::operator()(const Message::MessageItem& item) const {
    std::string line = item.Name;
    if (item.Location.Line != 0) {
        line += "(" + std::to_string(item.Location.Line) + ")";
    }
    const std::string& kindName = GetKindName(item.Kind);
    line += ": ";
    line += kindName;
    line += ": ";
    line += SubstituteArgs(GetText(item.ID), item.Args);
    line += '\n';
    // The whole line goes out in a single call, so an exception while it is being built leaves no
    // half-written line behind.
    Writer->Write(line);
    return true;
}

// Replaces "{n}" by argument n in one pass from left to right. With "Riff" for {0} in "'{0}'
// plays", the brace opens at 1 and closes at 3, those three characters become "Riff", and the
// search goes on at 5, the closing quote.
std::string MessagePrinter::SubstituteArgs(std::string text, const std::vector<std::string>& args) {
    std::size_t position = 0;
    for (;;) {
        const std::size_t open = text.find('{', position);
        // A placeholder needs at least two more characters after its opening brace. Text 21 ends
        // in '{' and a quote, so its last brace stops the search here and stays in the message.
        if (open == std::string::npos || open + 2 >= text.size()) {
            return text;
        }
        // "{}" is never a placeholder: the closing brace is looked for two characters on.
        const std::size_t close = text.find('}', open + 2);
        if (close == std::string::npos) {
            return text;
        }
        if (IsDigit(text[open + 1])) {
            // at() throws when the message was reported with too few arguments; surplus arguments
            // are ignored.
            const std::string& arg = args.at(ParseIndex(text, open + 1, close));
            text.replace(open, close - open + 1, arg);
            // The search goes on behind the inserted text, so braces inside an argument are never
            // expanded. An unexpected token "{" or "{0}" is therefore shown exactly as it was
            // passed.
            position = open + arg.size();
        } else {
            // Braces around something that is not a number are dropped and their content is kept.
            // The closing one goes first, because erasing the opening one would shift it.
            text.erase(close, 1);
            text.erase(open, 1);
            // One character before it is gone, so the text after the closing brace now starts at
            // close - 1: "{ab}c" has its brace at 3, becomes "abc", and the search resumes at 2,
            // the "c".
            position = close - 1;
        }
    }
}

} // namespace TONARC::Driver
