#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace TONARC::Check {

enum class TokenKind { Identifier, Number, String, Symbol };

/// What the braces around a token open.
enum class BlockKind { TopLevel, Phrase, Composition, TrackList, Track };

/// A word, number, string or single character of the source; separators and comments are
/// skipped as the compiler skips them.
struct SourceToken {
    TokenKind Kind = TokenKind::Symbol;
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::string_view Text;
    BlockKind Block = BlockKind::TopLevel;
    /// True when a separator or comment stands right before the token.
    bool AfterSeparator = false;
};

/// The offset of the first byte at or after p that is no blank and no comment.
std::size_t SkipSeparators(std::string_view text, std::size_t p);

/// The tokens of a source that may not parse: enough to find the words around a mistake, the
/// block it is in and the names the source defines.
class SourceTokens {
  public:
    explicit SourceTokens(std::string_view text);

    const std::vector<SourceToken>& GetTokens() const { return Tokens; }
    /// The token that holds the byte at the offset, else the first one after it; null at the
    /// end.
    const SourceToken* At(std::size_t offset) const;
    /// The first token that begins at or after the offset; null at the end.
    const SourceToken* FirstFrom(std::size_t offset) const;
    /// The last token that ends at or before the offset; null at the start.
    const SourceToken* LastBefore(std::size_t offset) const;
    /// The first token of the statement that holds the token: the one after the last ";",
    /// "{" or "}" before it.
    const SourceToken& StatementStart(const SourceToken& token) const;
    /// The names after "phrase" and "composition" at the start of definitions.
    const std::vector<std::string>& GetPhraseNames() const { return PhraseNames; }
    const std::vector<std::string>& GetCompositionNames() const { return CompositionNames; }

  private:
    std::vector<SourceToken> Tokens;
    std::vector<std::string> PhraseNames;
    std::vector<std::string> CompositionNames;
};

} // namespace TONARC::Check
