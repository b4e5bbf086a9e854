/*
 * Cuts one token out of the text: it skips separators, decodes the character found there and lets
 * the kind of that character decide how far the token runs.
 */
#include "Token.h"

#include "Characters.h"
#include "Utf8.h"

namespace TONARC::Parser {

namespace {

const std::string EndOfText = "<EOF>";

} // namespace

std::string DelimitToken(const char* p, const char* end) {
    if (!SkipSeparators(p, end, [](const char*) {}) || p == end) {
        return EndOfText;
    }
    char32_t c = 0;
    std::size_t length = DecodeUTF8(p, end, c);
    if (length == 0) {
        return EndOfText;
    }
    const char* q = p;
    if (IsIdentifierFirst(c)) {
        q += length;
        // Each decode overwrites c and length; the end of the text or malformed bytes give 0 and
        // end the identifier before them, as "-" does in "ab-", which gives "ab".
        while ((length = DecodeUTF8(q, end, c)) != 0 && IsIdentifierOther(c)) {
            q += length;
        }
    } else if (IsDigit(*p)) {
        // A leading "0" takes the digits after it too, so "0123" is named whole.
        ++q;
        while (q < end && IsDigit(*q)) {
            ++q;
        }
    } else {
        q += length;
    }
    return std::string(p, q);
}

} // namespace TONARC::Parser
