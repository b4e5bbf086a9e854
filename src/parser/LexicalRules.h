#pragma once

#include "Utf8.h"

#include <tao/pegtl.hpp>

namespace TONARC::Parser::Grammar {

using namespace tao::pegtl;

// A "must" that reports where the rule was tried: the sor rewinds a part-way match of R.
template <typename R> struct Must : sor<R, raise<R>> {};

// One character decoded at the cursor that satisfies Accepts. The rules derive from `any` so
// that the grammar analysis sees a rule that consumes input.
template <typename Accepts> struct DecodedCharacter : any {
    template <typename Input> static bool match(Input& in) {
        char32_t c = 0;
        const std::size_t length = DecodeUTF8(in.current(), in.end(), c);
        if (length == 0 || !Accepts()(c)) {
            return false;
        }
        // None of these characters is a line feed.
        in.bump_in_this_line(length);
        return true;
    }
};

struct AcceptsIdentifierFirst {
    bool operator()(char32_t c) const { return IsIdentifierFirst(c); }
};
struct AcceptsIdentifierOther {
    bool operator()(char32_t c) const { return IsIdentifierOther(c); }
};
struct AcceptsPrintable {
    bool operator()(char32_t c) const { return c >= 0x20; }
};

// clang-format off
struct Whitespace           : one<' ', '\n', '\r', '\t', '\v', '\f'> {};
struct LineComment          : seq<two<'/'>, until<sor<one<'\n'>, eof>>> {};
struct UntilBlockCommentEnd : until<string<'*', '/'>> {};
struct BlockComment         : seq<string<'/', '*'>, Must<UntilBlockCommentEnd>> {};
struct Separator            : sor<Whitespace, LineComment, BlockComment> {};
// clang-format on

inline bool CanStartSeparator(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f' || c == '/';
}

struct Separators : star<Separator> {
    // Most calls stand right before a note or a name, or before blanks: those are passed over
    // here, one byte at a time as the rule would, and only a comment is left to the rule.
    template <apply_mode A, rewind_mode M, template <typename...> class Action,
              template <typename...> class Control, typename Input, typename... States>
    static bool match(Input& in, States&&... st) {
        while (!in.empty()) {
            const char c = in.peek_char();
            if (c == '\n') {
                in.bump_to_next_line();
            } else if (c == '/') {
                return star<Separator>::template match<A, M, Action, Control>(in, st...);
            } else if (CanStartSeparator(c)) {
                in.bump_in_this_line();
            } else {
                break;
            }
        }
        return true;
    }
};

// clang-format off

template <typename R> struct Padded : seq<Separators, R, Separators> {};

struct IdentifierFirst : DecodedCharacter<AcceptsIdentifierFirst> {};
struct IdentifierOther : DecodedCharacter<AcceptsIdentifierOther> {};
struct Identifier      : seq<IdentifierFirst, star<IdentifierOther>> {};

struct NotDigit              : not_at<digit> {};
struct NumericConstant       : sor<seq<one<'0'>, Must<NotDigit>>, seq<range<'1', '9'>, star<digit>>> {};
struct SignedNumericConstant : seq<opt<one<'+', '-'>>, NumericConstant> {};

struct TwoHexDigits      : rep<2, xdigit> {};
struct FourHexDigits     : rep<4, xdigit> {};
struct EightHexDigits    : rep<8, xdigit> {};
struct HexEscape         : seq<one<'x'>, Must<TwoHexDigits>> {};
struct UnicodeEscape     : seq<one<'u'>, Must<FourHexDigits>> {};
struct LongUnicodeEscape : seq<one<'U'>, Must<EightHexDigits>> {};
struct SimpleEscape      : one<'\'', '"', '?', '\\', 'a', 'b', 'f', 'n', 'r', 't', 'v'> {};
struct Escape            : sor<HexEscape, UnicodeEscape, LongUnicodeEscape, SimpleEscape> {};
struct StringCharacter   : DecodedCharacter<AcceptsPrintable> {};

struct CharcterOrEscapeSequence : sor<seq<one<'\\'>, Must<Escape>>, StringCharacter> {};
struct DoubleQuotedBody         : until<one<'"'>, CharcterOrEscapeSequence> {};
struct SingleQuotedBody         : until<one<'\''>, CharcterOrEscapeSequence> {};
struct DoubleQuotedString       : seq<one<'"'>, Must<DoubleQuotedBody>> {};
struct SingleQuotedString       : seq<one<'\''>, Must<SingleQuotedBody>> {};
struct StringLiteral            : sor<DoubleQuotedString, SingleQuotedString> {};
// clang-format on

} // namespace TONARC::Parser::Grammar
