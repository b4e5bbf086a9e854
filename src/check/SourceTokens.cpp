/*
 * Splits a source into tokens without needing it to parse, and notes for each one the kind of
 * block it stands in. The constructor does the work in one pass: it skips separators, measures the
 * next token, updates a stack of open blocks and collects defined names. The lookups afterwards
 * rely on the tokens being in text order and not overlapping, which lets them use binary search.
 */
#include "SourceTokens.h"

#include "parser/Characters.h"

#include <algorithm>

namespace TONARC::Check {

namespace {

bool IsAsciiWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
using Parser::IsBlank;
using Parser::IsDigit;

// The bytes of the character at p; one for a byte that begins no character.
std::size_t CharacterLength(std::string_view text, std::size_t p) {
    const auto lead = static_cast<unsigned char>(text[p]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    // A sequence that is cut off or has a wrong continuation byte counts as a single byte, so the
    // scan advances by at least one byte on broken UTF-8.
    if (p + length > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[p + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

// Letters of other scripts may stand in names; punctuation of the general block (typographic
// quotes and dashes among it) and the Latin-1 signs may not.
bool IsWordCharacter(std::string_view text, std::size_t p, std::size_t length) {
    if (length == 1) {
        return IsAsciiWordByte(text[p]);
    }
    const auto b0 = static_cast<unsigned char>(text[p]);
    const auto b1 = static_cast<unsigned char>(text[p + 1]);
    if (length == 2) {
        // Joins the payload bits into the code point: C3 A9 gives 0xE9, a letter. The two values
        // excluded above 0xC0 are the multiplication and division signs.
        const unsigned value = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
        return value >= 0xC0 && value != 0xD7 && value != 0xF7;
    }
    if (length == 3) {
        // The opening typographic quote, E2 80 9C, gives 0x201C and falls in the first excluded
        // range, so it becomes a symbol of its own instead of part of a name.
        const unsigned value = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) |
                               (static_cast<unsigned char>(text[p + 2]) & 0x3Fu);
        return !(value >= 0x2000 && value <= 0x206F) && !(value >= 0x3000 && value <= 0x3003);
    }
    return true;
}

} // namespace

// An unclosed block comment runs to the end.
std::size_t SkipSeparators(std::string_view text, std::size_t p) {
    // Returns early because a pointer formed from an offset past the end would be invalid.
    if (p >= text.size()) {
        return p;
    }
    const char* at = text.data() + p;
    if (!Parser::SkipSeparators(at, text.data() + text.size(), [](const char*) {})) {
        return text.size();
    }
    return static_cast<std::size_t>(at - text.data());
}

namespace {

// A string literal ends at its closing quote or, unclosed, at the end of its line.
std::size_t StringEnd(std::string_view text, std::size_t p) {
    const char quote = text[p];
    for (std::size_t i = p + 1; i < text.size(); ++i) {
        // The byte after a backslash is skipped unseen, so an escaped quote does not close the
        // string and an escaped line feed does not end it.
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == quote) {
            return i + 1;
        } else if (text[i] == '\n') {
            return i;
        }
    }
    return text.size();
}

// The kind of block a "{" opens, from the tokens before it in the enclosing block.
BlockKind OpenedBlock(const std::vector<SourceToken>& tokens, BlockKind enclosing) {
    const std::size_t n = tokens.size();
    // Counts back from the newest token, with 0 the one right before the brace, and gives null
    // when there are too few.
    const auto before = [&](std::size_t back) -> const SourceToken* {
        return n > back ? &tokens[n - 1 - back] : nullptr;
    };
    switch (enclosing) {
    case BlockKind::TopLevel:
        // In "composition Main {" the keyword is two tokens before the brace, with the name
        // between them. Any other brace at top level is taken to open a phrase.
        if (const SourceToken* keyword = before(1); keyword != nullptr) {
            if (keyword->Text == "composition") {
                return BlockKind::Composition;
            }
        }
        return BlockKind::Phrase;
    case BlockKind::Composition:
        if (const SourceToken* last = before(0); last != nullptr && last->Text == "tracks") {
            return BlockKind::TrackList;
        }
        return BlockKind::Composition;
    case BlockKind::TrackList:
        return BlockKind::Track;
    // Braces nested in a phrase or track keep the kind of the block around them.
    default:
        return enclosing;
    }
}

} // namespace

// Each token's Text is a view into the given text, so that buffer must outlive the tokens; the
// collected names are copies.
SourceTokens::SourceTokens(std::string_view text) {
    std::vector<BlockKind> blocks{BlockKind::TopLevel};
    std::size_t p = 0;
    for (;;) {
        const std::size_t start = SkipSeparators(text, p);
        if (start >= text.size()) {
            break;
        }
        SourceToken token;
        token.Begin = start;
        // p is the end of the previous token, so any gap means something was skipped. The very
        // start of the text counts as separated too.
        token.AfterSeparator = start != p || start == 0;
        // Set before the braces are handled, so "{" belongs to the block around it and "}" to the
        // block it closes.
        token.Block = blocks.back();
        const std::size_t first = CharacterLength(text, start);
        // Tested before words, since digits are word characters too: "4A" splits into the number 4
        // and the word A, while "C4" stays one word.
        if (IsDigit(text[start])) {
            token.Kind = TokenKind::Number;
            token.End = start + 1;
            while (token.End < text.size() && IsDigit(text[token.End])) {
                ++token.End;
            }
        } else if (IsWordCharacter(text, start, first)) {
            token.Kind = TokenKind::Identifier;
            token.End = start;
            while (token.End < text.size()) {
                const std::size_t length = CharacterLength(text, token.End);
                if (!IsWordCharacter(text, token.End, length)) {
                    break;
                }
                token.End += length;
            }
        } else if (text[start] == '"' || text[start] == '\'') {
            token.Kind = TokenKind::String;
            token.End = StringEnd(text, start);
        } else {
            // Kind keeps its default, Symbol. The whole character is taken, so a multi-byte sign
            // is one token.
            token.End = start + first;
        }
        token.Text = text.substr(token.Begin, token.End - token.Begin);
        if (token.Text == "{") {
            // The "{" itself is not in Tokens yet, which is what OpenedBlock's counting back
            // expects.
            blocks.push_back(OpenedBlock(Tokens, blocks.back()));
        } else if (token.Text == "}" && blocks.size() > 1) {
            // The size check keeps the top level on the stack when there are surplus closing
            // braces, so back() stays valid.
            blocks.pop_back();
        }
        // Tokens.back() is still the previous token here, as the current one is appended below.
        // Repeated definitions add their name again.
        if (token.Block == BlockKind::TopLevel && token.Kind == TokenKind::Identifier &&
            !Tokens.empty() && Tokens.back().Block == BlockKind::TopLevel) {
            if (Tokens.back().Text == "phrase") {
                PhraseNames.emplace_back(token.Text);
            } else if (Tokens.back().Text == "composition") {
                CompositionNames.emplace_back(token.Text);
            }
        }
        Tokens.push_back(token);
        p = token.End;
    }
}

// Finds the first token whose end lies beyond the offset. With tokens at 0–2 and 3–5, offset 1
// gives the first and offset 2 the second.
const SourceToken* SourceTokens::At(std::size_t offset) const {
    const auto found = std::upper_bound(
        Tokens.begin(), Tokens.end(), offset,
        [](std::size_t value, const SourceToken& token) { return value < token.End; });
    return found == Tokens.end() ? nullptr : &*found;
}

const SourceToken* SourceTokens::FirstFrom(std::size_t offset) const {
    const auto found = std::lower_bound(
        Tokens.begin(), Tokens.end(), offset,
        [](const SourceToken& token, std::size_t value) { return token.Begin < value; });
    return found == Tokens.end() ? nullptr : &*found;
}

const SourceToken* SourceTokens::LastBefore(std::size_t offset) const {
    // Tokens do not overlap, so their ends rise like their beginnings.
    const auto after = std::upper_bound(
        Tokens.begin(), Tokens.end(), offset,
        [](std::size_t value, const SourceToken& token) { return value < token.End; });
    return after == Tokens.begin() ? nullptr : &*(after - 1);
}

// The token must be an element of this object's own list, not a copy, because its index comes from
// its address. In "C4/4; D E;" both E and the final ";" lead back to D.
const SourceToken& SourceTokens::StatementStart(const SourceToken& token) const {
    std::size_t index = static_cast<std::size_t>(&token - Tokens.data());
    while (index > 0) {
        const std::string_view before = Tokens[index - 1].Text;
        if (before == ";" || before == "{" || before == "}") {
            break;
        }
        --index;
    }
    return Tokens[index];
}

} // namespace TONARC::Check
