/*
 * Moves a message from the offset where it was reported to the bytes that hold the mistake, and
 * picks help for it. Describe builds a Describer for a message that has a line; Find chooses by
 * message ID, and messages about a token go on to FindAtToken and Classify, which try known
 * mistakes in a fixed order. Ranges stay byte offsets into the source text until Describe turns
 * them into positions. The scanner's tokens give the context, but they can split words differently
 * from the compiler, so some helpers look a token up again by its start.
 */
#include "Describe.h"

#include "HelpID.h"
#include "NearestName.h"
#include "parser/Characters.h"

#include <algorithm>
#include <cctype>

namespace TONARC::Check {

namespace {

using Message::MessageID;

// The byte range the caret marks and the help that goes with it.
struct Finding {
    std::size_t Begin = 0;
    // One past the last marked byte; equal to Begin when the finding is a point where something
    // has to be inserted.
    std::size_t End = 0;
    std::vector<std::string> Help;
};

bool IsNoteLetter(char c) { return c >= 'A' && c <= 'G'; }
// Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as part of a word. The cast
// is needed because isalnum is undefined for negative char values.
bool IsWordByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), Parser::IsDigit);
}

// A letter from `first` to `last`, accidentals, and an octave: "C", "Ef4", "gs".
bool LooksLikeNote(std::string_view text, char first, char last) {
    if (text.empty() || text[0] < first || text[0] > last) {
        return false;
    }
    std::size_t i = 1;
    while (i < text.size() && (text[i] == 's' || text[i] == 'f')) {
        ++i;
    }
    // For "Ef4" the loop stops at i = 2 and "4" passes as the octave; for "Eb" it stops at i = 1
    // and "b" is no number, so the word is not a note.
    return i == text.size() || IsDigits(text.substr(i));
}

// Tests a range of numbers, so it depends on the order of the enum: a parser message placed
// outside these two ends would be treated by Find as one from a later stage.
bool IsParserMessage(MessageID id) {
    const auto number = static_cast<int>(id);
    return number >= static_cast<int>(MessageID::IntegerLiteralOutOfRange) &&
           number <= static_cast<int>(MessageID::ExpectingPhraseName);
}

// Messages whose first argument, when present, is the text of the token the parser stopped at.
// FindAtToken relies on that, so an ID belongs here only if its argument has that meaning.
bool IsRaiseWithToken(MessageID id) {
    switch (id) {
    case MessageID::UnexpectedTokenMissingRightBracket:
    case MessageID::UnexpectedTokenExpectingLeftBrace:
    case MessageID::UnexpectedToken:
    case MessageID::UnexpectedTokenMissingRightParenthesis:
    case MessageID::UnexpectedTokenMissingSemicolon:
    case MessageID::UnexpectedTokenExpectingTrackBlocks:
    case MessageID::UnexpectedTokenExpectingPhraseOrComposition:
    case MessageID::UnexpectedTokenExpectingNotes:
    case MessageID::ExpectingDurationSpecifiers:
    case MessageID::UnexpectedTokenExpectingNotesAfterStar:
    case MessageID::UnexpectedTokenExpectingNotesAfterPercent:
    case MessageID::UnexpectedTokenExpectingNotesAfterAmpersand:
        return true;
    default:
        return false;
    }
}

// Works on one message. It keeps references to the item and the facts, so both must outlive it;
// Describe uses it only as a temporary.
class Describer {
  public:
    Describer(const Message::MessageItem& item, const SourceFacts& facts)
        : Item(item), Facts(facts), Text(facts.Text.GetText()),
          Offset(facts.Text.ToOffset(item.Location)) {}

    Finding Find() const {
        if (IsRaiseWithToken(Item.ID)) {
            return FindAtToken();
        }
        switch (Item.ID) {
        case MessageID::ExpectingStarOrPercentAfterNumber:
            return NumberWithoutOperator();
        case MessageID::UnterminatedBlockComment:
            // The range ends at the reported offset and reaches back over the two bytes of the
            // opening mark. The quote cases below do the same with one byte.
            return {Back(2), Offset, {}};
        case MessageID::UnterminatedDoubleQuotedString:
        case MessageID::UnterminatedSingleQuotedString:
            return {Back(1), Offset, {}};
        case MessageID::InvalidEscapeSequence:
            // Covers the byte before the offset and the whole character at it, so a multi-byte
            // character after the backslash is not cut in half.
            return {Back(1), CharacterEnd(Offset), {}};
        case MessageID::ExpectingTwoHexDigits:
        case MessageID::ExpectingFourHexDigits:
        case MessageID::ExpectingEightHexDigits:
            return {Back(2), Offset, {}};
        case MessageID::NumberWithLeadingZero:
            // Starts one byte back to take in the zero: in "007" reported at the second digit, the
            // range is all three digits.
            return NumberAt(Back(1));
        case MessageID::InvalidCommand:
            return NamedHere(Facts.CommandNames);
        case MessageID::NoSuchPhrase:
            return NamedHere(Facts.Tokens.GetPhraseNames());
        case MessageID::NoSuchComposition:
            return NamedHere(Facts.Tokens.GetCompositionNames());
        case MessageID::InvalidAttribute:
            return NamedHere({});
        case MessageID::StatementRunsOnIntoNextBar:
            // FindWarnings already places this warning at the end of the last token before the new
            // line, so the empty range is the very point where the semicolon goes.
            return {Offset, Offset, {HelpText(HelpID::EndBarWithSemicolon)}};
        case MessageID::NoteNamedLikePhrase:
            return WithHelp(HelpID::PlayPhraseFromTrack);
        case MessageID::PhraseNeverPlayed:
            return WithHelp(HelpID::PlayOrRemovePhrase);
        case MessageID::CompositionNeverUsed:
            return WithHelp(HelpID::InsertOrRemoveComposition);
        default:
            // The later stages place a message at the start of what it is about; the value
            // or name it names is the mistake.
            return IsParserMessage(Item.ID) ? TokenHere() : NamedHere({});
        }
    }

  private:
    // Stops at 0, since the unsigned subtraction would otherwise wrap to a huge offset.
    std::size_t Back(std::size_t bytes) const { return Offset >= bytes ? Offset - bytes : 0; }

    // The end of the character at p. At the end of the text or at a line break it returns p
    // itself, which makes the range empty and keeps the mark from running into the next line.
    std::size_t CharacterEnd(std::size_t p) const {
        if (p >= Text.size() || Text[p] == '\n' || Text[p] == '\r') {
            return p;
        }
        ++p;
        while (p < Text.size() && !StartsCharacter(Text[p])) {
            ++p;
        }
        return p;
    }

    // The token that begins here, else the one character here.
    Finding TokenHere() const {
        const SourceToken* token = Facts.Tokens.FirstFrom(Offset);
        // FirstFrom may return a token further on, so only one that starts exactly at the offset
        // counts as being here.
        if (token != nullptr && token->Begin == Offset) {
            return {token->Begin, token->End, {}};
        }
        return {Offset, CharacterEnd(Offset), {}};
    }

    Finding WithHelp(HelpID id) const {
        Finding finding = TokenHere();
        finding.Help.push_back(HelpText(id, Item.Args));
        return finding;
    }

    Finding NumberAt(std::size_t begin) const {
        std::size_t end = begin;
        while (end < Text.size() && std::isdigit(static_cast<unsigned char>(Text[end])) != 0) {
            ++end;
        }
        return {begin, end, {}};
    }

    // The name the message is about, and the known name nearest to it.
    Finding NamedHere(const std::vector<std::string>& known) const {
        Finding finding = TokenHere();
        const std::string& name = Item.Args.empty() ? std::string() : Item.Args[0];
        if (Item.Location.Line != 0) {
            const SourceText& source = Facts.Text;
            // Looks for the name on the reported line only, because the location may be the start
            // of a statement and not the name itself. If it is not found before the statement ends
            // or a block opens, the range from TokenHere stays.
            for (const SourceToken* token = Facts.Tokens.FirstFrom(Offset);
                 token != nullptr && source.ToPosition(token->Begin).Line == Item.Location.Line;
                 ++token) {
                if (token->Text == name) {
                    finding = {token->Begin, token->End, {}};
                    break;
                }
                if (token->Text == ";" || token->Text == "{") {
                    break;
                }
                // Checked before the increment, because the loop condition would otherwise read a
                // token past the end of the list.
                if (token == &Facts.Tokens.GetTokens().back()) {
                    break;
                }
            }
        }
        if (const auto nearest = NearestName(name, known)) {
            finding.Help.push_back(HelpText(HelpID::DidYouMean, {*nearest}));
        }
        return finding;
    }

    // Explains a number that is followed by neither operator: it was meant either as the octave of
    // the note before it or as a repeat count.
    Finding NumberWithoutOperator() const {
        const SourceToken* number = Facts.Tokens.LastBefore(Offset);
        if (number == nullptr || number->Kind != TokenKind::Number) {
            return {Offset, CharacterEnd(Offset), {}};
        }
        Finding finding{number->Begin, number->End, {}};
        const SourceToken* before = Facts.Tokens.LastBefore(number->Begin);
        const std::string digits(number->Text);
        // "E 4" has a bare note, a gap and a number on one line, so the help offers "E4". In "E4
        // 4" the text after the letter is already digits, so the number is taken as a repeat
        // count.
        if (before != nullptr && number->AfterSeparator && LooksLikeNote(before->Text, 'A', 'G') &&
            !IsDigits(before->Text.substr(1)) && Line(before->Begin) == Line(number->Begin)) {
            finding.Help.push_back(
                HelpText(HelpID::OctaveWithoutSpace, {std::string(before->Text) + digits}));
        } else {
            finding.Help.push_back(HelpText(HelpID::RepeatNeedsOperator, {digits}));
        }
        return finding;
    }

    std::uint64_t Line(std::size_t offset) const { return Facts.Text.ToPosition(offset).Line; }

    // Handles messages about an unexpected token in three steps: the end of the source, then the
    // mistakes Classify knows, then a missing semicolon. What none of them explains keeps the
    // token's range without help.
    Finding FindAtToken() const {
        const SourceToken* token = Facts.Tokens.FirstFrom(Offset);
        const SourceToken* before = Facts.Tokens.LastBefore(Offset);
        const bool atEnd = token == nullptr || (!Item.Args.empty() && Item.Args[0] == "<EOF>");
        if (atEnd) {
            // Nothing can be marked at the end of the source, so the range is the point after the
            // last token, before any trailing blanks or comments.
            const std::size_t end = before != nullptr ? before->End : Offset;
            Finding finding{end, end, {}};
            if (Item.ID == MessageID::UnexpectedTokenMissingSemicolon) {
                finding.Help.push_back(HelpText(HelpID::AddSemicolonHere));
            } else if (Item.ID == MessageID::UnexpectedToken) {
                finding.Help.push_back(HelpText(HelpID::AddClosingBrace));
            }
            return finding;
        }
        // The compiler's token is one word, number or character; the scanner reads a note
        // with a stray letter ("Eb") as one word, so the compiler's token wins.
        SourceToken own = *token;
        const std::size_t begin = SkipSeparators(Text, Offset);
        const std::string named = Item.Args.empty() ? std::string(token->Text) : Item.Args[0];
        if (own.Begin != begin || own.Text != named) {
            const SourceToken* holder = Facts.Tokens.At(begin);
            // The block comes from the scanner's token that covers this place, because the copied
            // token may be a later one in another block.
            own.Block = holder != nullptr ? holder->Block : own.Block;
            own.Begin = begin;
            // Clipped to the text, as the argument's length is not guaranteed to fit in what is
            // left of the source.
            own.End = std::min(Text.size(), begin + named.size());
            own.Text = std::string_view(Text).substr(own.Begin, own.End - own.Begin);
            own.AfterSeparator = begin != Offset;
            own.Kind = IsWordByte(Text[begin]) ? TokenKind::Identifier : TokenKind::Symbol;
            before = Facts.Tokens.LastBefore(begin);
        }
        token = &own;
        Finding finding{token->Begin, token->End, {}};
        if (Classify(*token, before, finding)) {
            return finding;
        }
        // When the next token is a closing brace or stands on another line, the mistake is at the
        // end of the previous token, so the range moves back there. On the same line the
        // unexpected token itself stays marked.
        if (Item.ID == MessageID::UnexpectedTokenMissingSemicolon && before != nullptr &&
            (token->Text == "}" || Line(before->End) != Line(token->Begin))) {
            return {before->End, before->End, {HelpText(HelpID::AddSemicolonHere)}};
        }
        return finding;
    }

    // Recognises the mistakes musicians make around the token; true when one was found.
    bool Classify(const SourceToken& token, const SourceToken* before, Finding& finding) const {
        const std::string_view text = token.Text;
        const bool inPhrase = token.Block == BlockKind::Phrase;
        const bool inComposition = token.Block == BlockKind::Composition;
        const bool adjacent = before != nullptr && before->End == token.Begin;
        const std::string noteBefore = NoteNameBefore(token.Begin);
        // Appends to the finding as it is now, so a branch that replaces the whole finding must do
        // so before calling this, or the help would be lost.
        const auto help = [&](HelpID id, std::vector<std::string> args = {}) {
            finding.Help.push_back(HelpText(id, args));
            return true;
        };
        // Must come before the lower-case test, which would take the "b" of "Eb" for the note B.
        // For "Eb4" the token is "b4": the help says "Ef4" and only the "b" is marked; "Ebb"
        // becomes "Eff".
        if (inPhrase && !noteBefore.empty() && !text.empty() && text[0] == 'b') {
            std::string fixed(text);
            for (std::size_t i = 0; i < fixed.size() && fixed[i] == 'b'; ++i) {
                fixed[i] = 'f';
            }
            finding.End = token.Begin + (text.find_first_not_of('b') == std::string_view::npos
                                             ? text.size()
                                             : text.find_first_not_of('b'));
            return help(HelpID::FlatIsF, {noteBefore + fixed});
        }
        if (inPhrase && !noteBefore.empty() && text == "#") {
            std::size_t end = token.Begin;
            std::string sharps;
            // Counts the whole run of signs from the text, so "C##" is marked through the second
            // one and corrected to "Css" in one go.
            while (end < Text.size() && Text[end] == '#') {
                ++end;
                sharps += 's';
            }
            finding.End = end;
            return help(HelpID::SharpIsS, {noteBefore + sharps});
        }
        if (inPhrase && LooksLikeNote(text, 'H', 'H')) {
            return help(HelpID::GermanH);
        }
        // Reached only when no note name ends right before the word, so "ef4" is a note of its own
        // and is corrected to "Ef4".
        if (inPhrase && token.Kind == TokenKind::Identifier && LooksLikeNote(text, 'a', 'g')) {
            std::string fixed(text);
            fixed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(fixed[0])));
            return help(HelpID::NoteLetterUpperCase, {fixed});
        }
        if (inPhrase && text == "r") {
            return help(HelpID::RestUpperCase);
        }
        if (text == "|") {
            return help(HelpID::BarLine);
        }
        if (inPhrase && (text == "!" || text == "^" || text == "~") && FollowsRest(token)) {
            return help(HelpID::RestWithoutMarks, {std::string(text)});
        }
        // The marked token is the point in a number such as "120.5"; touching digits on both sides
        // tell it from other uses of a dot. The help names the part before it, "120".
        if (text == "." && adjacent && before->Kind == TokenKind::Number &&
            token.End < Text.size() && std::isdigit(static_cast<unsigned char>(Text[token.End]))) {
            return help(HelpID::WholeNumber, {std::string(before->Text)});
        }
        if (IsTypographicQuote(text)) {
            return help(HelpID::StraightQuotes, {StraightenedQuote(token)});
        }
        if (Item.ID == MessageID::UnexpectedTokenExpectingPhraseOrComposition &&
            token.Kind == TokenKind::Identifier) {
            if (const auto keyword = NearestName(std::string(text), {"phrase", "composition"})) {
                return help(HelpID::DidYouMean, {*keyword});
            }
        }
        if (Item.ID == MessageID::UnexpectedTokenMissingRightBracket && inPhrase) {
            // The result is final either way: the tests after this one apply to other message IDs.
            return Chord(token, finding);
        }
        if (Item.ID != MessageID::UnexpectedTokenMissingSemicolon &&
            Item.ID != MessageID::UnexpectedToken) {
            return false;
        }
        if (inPhrase && token.Kind == TokenKind::Identifier) {
            // Compares with the exact names of the phrases in this source, so an unknown word in a
            // phrase gets no such help.
            const auto& phrases = Facts.Tokens.GetPhraseNames();
            if (std::find(phrases.begin(), phrases.end(), text) != phrases.end()) {
                return help(HelpID::PhraseInTrack, {std::string(text)});
            }
        }
        // From here on the tests concern commands in a composition that lack a semicolon, and they
        // all look at the token before.
        if (!inComposition || before == nullptr || Item.ID == MessageID::UnexpectedToken) {
            return false;
        }
        const SourceToken& head = Facts.Tokens.StatementStart(*before);
        // "before" is the scanner's token, so it is the statement's head exactly when the
        // statement has one word so far.
        const bool afterName = &head == before && head.Kind == TokenKind::Identifier;
        if (afterName && text == "{") {
            if (const auto keyword = NearestName(std::string(head.Text), {"tracks"})) {
                // The misspelt word is the one before the brace, so the range moves back from the
                // brace to it.
                finding = {head.Begin, head.End, {}};
                return help(HelpID::DidYouMean, {*keyword});
            }
        }
        if (afterName && (text == ":" || text == "=")) {
            return help(HelpID::NoColonAfterCommand, {std::string(head.Text)});
        }
        const bool literal = token.Kind != TokenKind::Symbol || text == "-" || text == "+";
        // Two values side by side, as in "3 4" after a command name, lack a comma. They must share
        // a line: a value on the next line more likely follows a missing semicolon, which
        // FindAtToken handles after a false result.
        if (!afterName && literal && before->Kind != TokenKind::Symbol &&
            Line(before->Begin) == Line(token.Begin)) {
            return help(HelpID::CommaBetweenArguments,
                        {std::string(before->Text), std::string(text)});
        }
        return false;
    }

    // The note name that ends right at the offset ("E" before "b", "Cs" before "#"), else
    // nothing.
    std::string NoteNameBefore(std::size_t offset) const {
        std::size_t p = offset;
        while (p > 0 && (Text[p - 1] == 's' || Text[p - 1] == 'f')) {
            --p;
        }
        // The letter must start its word: in "tEb" the byte before "E" is a word byte, so nothing
        // is returned and the "b" is not read as a flat.
        if (p == 0 || !IsNoteLetter(Text[p - 1]) || (p >= 2 && IsWordByte(Text[p - 2]))) {
            return {};
        }
        return Text.substr(p - 1, offset - (p - 1));
    }

    // The scanner's token that begins where the given one does, or null.
    const SourceToken* Scanned(const SourceToken& token) const {
        const SourceToken* found = Facts.Tokens.FirstFrom(token.Begin);
        return found != nullptr && found->Begin == token.Begin ? found : nullptr;
    }

    // A rest with an optional length before the token: "R", "R/4", "R / (4 8)".
    bool FollowsRest(const SourceToken& own) const {
        const SourceToken* token = Scanned(own);
        if (token == nullptr) {
            return false;
        }
        const auto& tokens = Facts.Tokens.GetTokens();
        std::size_t index = static_cast<std::size_t>(token - tokens.data());
        // Steps back over what can form a length. For "R / (4 8)" it passes ")", "8", "4", "(" and
        // "/" and then meets "R"; any other token ends the search with false, as does the start of
        // the list.
        while (index > 0) {
            const SourceToken& before = tokens[index - 1];
            if (before.Kind == TokenKind::Number || before.Text == "/" || before.Text == "." ||
                before.Text == "(" || before.Text == ")") {
                --index;
                continue;
            }
            return before.Text == "R";
        }
        return false;
    }

    static bool IsTypographicQuote(std::string_view text) {
        for (const char* quote :
             {"\u201C", "\u201D", "\u2018", "\u2019", "\u201E", "\u201A", "\u00AB", "\u00BB"}) {
            // Compares the whole token byte by byte, which works only if the compiler encodes
            // these literals as UTF-8, like the source text.
            if (text == quote) {
                return true;
            }
        }
        return false;
    }

    // The quoted text from the token to the next typographic quote on its line, in straight
    // quotes.
    std::string StraightenedQuote(const SourceToken& token) const {
        const auto& tokens = Facts.Tokens.GetTokens();
        const SourceToken* scanned = Scanned(token);
        // Begins one past the opening quote, or it would be found as its own closing quote. A
        // token the scanner does not know skips the loop and takes the rest of the line below.
        std::size_t index =
            scanned != nullptr ? static_cast<std::size_t>(scanned - tokens.data()) + 1 : 0;
        for (; scanned != nullptr && index < tokens.size() &&
               Line(tokens[index].Begin) == Line(token.Begin);
             ++index) {
            if (IsTypographicQuote(tokens[index].Text)) {
                return "\"" + Text.substr(token.End, tokens[index].Begin - token.End) + "\"";
            }
        }
        // Without a closing quote the text runs to the line's end. On a last line with no line
        // break, find gives npos and substr cuts the oversized count to what is left.
        return "\"" + Text.substr(token.End, Text.find('\n', token.End) - token.End) + "\"";
    }

    // "[C E G]" in a phrase: an attribute list whose words are all notes.
    bool Chord(const SourceToken& own, Finding& finding) const {
        const SourceToken* token = Scanned(own);
        if (token == nullptr) {
            return false;
        }
        const auto& tokens = Facts.Tokens.GetTokens();
        std::size_t open = static_cast<std::size_t>(token - tokens.data());
        // Walks back to the nearest opening bracket, as the parser stops at a later word inside
        // the list. Index 0 ends the loop too, hence the check after it.
        while (open > 0 && tokens[open].Text != "[") {
            --open;
        }
        if (tokens[open].Text != "[") {
            return false;
        }
        std::string chord;
        std::size_t close = open + 1;
        for (; close < tokens.size() && tokens[close].Text != "]"; ++close) {
            // One word that is no note, or a token on another line, rejects the whole list, so a
            // real attribute is not mistaken for a chord.
            if (!LooksLikeNote(tokens[close].Text, 'A', 'G') ||
                Line(tokens[close].Begin) != Line(tokens[open].Begin)) {
                return false;
            }
            // For "[C E G]" this builds "C & E & G", the form the help suggests.
            chord += (chord.empty() ? "" : " & ") + std::string(tokens[close].Text);
        }
        // Rejects a list that is never closed and an empty pair of brackets.
        if (close == tokens.size() || chord.empty()) {
            return false;
        }
        finding = {
            tokens[open].Begin, tokens[close].End, {HelpText(HelpID::ChordWithAmpersand, {chord})}};
        return true;
    }

    const Message::MessageItem& Item;
    const SourceFacts& Facts;
    const std::string& Text;
    std::size_t Offset;
};

} // namespace

Diagnostic Describe(const Message::MessageItem& item, std::string text, const SourceFacts& facts) {
    Diagnostic diagnostic;
    diagnostic.Kind = item.Kind;
    diagnostic.ID = item.ID;
    diagnostic.File = item.Name;
    diagnostic.Text = std::move(text);
    diagnostic.Reported = item.Location;
    if (item.Location.Line != 0) {
        const Finding finding = Describer(item, facts).Find();
        diagnostic.Where =
            Range{facts.Text.ToPosition(finding.Begin), facts.Text.ToPosition(finding.End)};
        diagnostic.Help = finding.Help;
    } else if (item.ID == MessageID::NoSuchComposition && !item.Args.empty()) {
        if (const auto nearest = NearestName(item.Args[0], facts.Tokens.GetCompositionNames())) {
            diagnostic.Help.push_back(HelpText(HelpID::DidYouMean, {*nearest}));
        }
    }
    // Added after the help for the mistake itself, and to each diagnostic of a source in one of
    // these encodings.
    if (facts.Encoding == SourceEncoding::Utf16BigEndian) {
        diagnostic.Help.push_back(HelpText(HelpID::SaveAsUtf8FromBigEndian));
    } else if (facts.Encoding == SourceEncoding::Utf16WithoutMark) {
        diagnostic.Help.push_back(HelpText(HelpID::SaveAsUtf8WithoutMark));
    }
    return diagnostic;
}

} // namespace TONARC::Check
