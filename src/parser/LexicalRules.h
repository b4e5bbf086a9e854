#pragma once

#include "Characters.h"
#include "Utf8.h"

#include <tao/pegtl.hpp>

namespace TONARC::Parser::Grammar {

using namespace tao::pegtl;
// The C library's raise(), declared globally by some platforms' headers, is not this one.
using tao::pegtl::raise;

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

/// Moves the cursor forward to `to`, which stands at `column` (counted from 0) of `line`: for
/// text read without the rules, so that the input's position stays what the rules would make it.
template <typename Input>
void MoveInputTo(Input& in, const char* to, std::size_t line, std::size_t column) {
    auto& at = in.iterator();
    at.byte += static_cast<std::size_t>(to - at.data);
    at.data = to;
    at.line = line;
    at.column = column + 1;
}

struct Separators : star<Separator> {
    // Blanks and comments are passed over without the rules. Only a block comment that is
    // never closed is left to them, so that they report it.
    template <apply_mode A, rewind_mode M, template <typename...> class Action,
              template <typename...> class Control, typename Input, typename... States>
    static bool match(Input& in, States&&... st) {
        const char* p = in.current();
        if (p == in.end() || !CanStartSeparator(*p)) {
            return true;
        }
        std::size_t line = in.iterator().line;
        const char* lineStart = p - (in.iterator().column - 1);
        if (!SkipSeparators(p, in.end(), [&](const char* next) {
                ++line;
                lineStart = next;
            })) {
            return star<Separator>::template match<A, M, Action, Control>(in, st...);
        }
        MoveInputTo(in, p, line, static_cast<std::size_t>(p - lineStart));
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
