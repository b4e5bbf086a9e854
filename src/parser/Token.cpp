#include "Token.h"

#include "NumberConversion.h"
#include "Utf8.h"

#include <cstring>

namespace TONARC::Parser {

namespace {

const std::string EndOfText = "<EOF>";

bool IsWhitespace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}

// Skips whitespace and comments; false when a block comment runs to the end of the text.
bool SkipSeparators(const char*& p, const char* end) {
    while (p < end) {
        if (IsWhitespace(*p)) {
            ++p;
        } else if (end - p >= 2 && p[0] == '/' && p[1] == '/') {
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            p = lf ? static_cast<const char*>(lf) + 1 : end;
        } else if (end - p >= 2 && p[0] == '/' && p[1] == '*') {
            const char* q = p + 2;
            while (q + 1 < end && !(q[0] == '*' && q[1] == '/')) {
                ++q;
            }
            if (q + 1 >= end) {
                return false;
            }
            p = q + 2;
        } else {
            break;
        }
    }
    return true;
}

} // namespace

std::string DelimitToken(const char* p, const char* end) {
    if (!SkipSeparators(p, end) || p == end) {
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
