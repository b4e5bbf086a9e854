#pragma once

#include <cstring>

// The digits and the separators between the source's constructs, as the grammar rules define
// them; for the code that reads text without the rules.
namespace TONARC::Parser {

// Each agrees with its rule for every byte (checked where the first bytes of rules are found).
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}
constexpr bool CanStartSeparator(char c) { return IsBlank(c) || c == '/'; }

/// Skips blanks, line comments and block comments from `p` as the separator rules do, and calls
/// `lineFed` with the start of the next line after each line feed passed. False, with `p` at
/// the "/*", when a block comment is never closed, which the rules report; the line feeds in
/// that comment have been reported by then.
template <typename LineFed>
bool SkipSeparators(const char*& p, const char* end, LineFed&& lineFed) {
    while (p != end) {
        const char c = *p;
        if (c == '\n') {
            ++p;
            lineFed(p);
        } else if (IsBlank(c)) {
            ++p;
        } else if (c == '/' && end - p >= 2 && p[1] == '/') {
            // The line feed that ends the comment is passed as a blank.
            const void* lineFeed = std::memchr(p + 2, '\n', static_cast<std::size_t>(end - p - 2));
            p = lineFeed != nullptr ? static_cast<const char*>(lineFeed) : end;
        } else if (c == '/' && end - p >= 2 && p[1] == '*') {
            const char* q = p + 2;
            for (;;) {
                if (end - q < 2) {
                    return false;
                }
                if (q[0] == '*' && q[1] == '/') {
                    break;
                }
                if (*q == '\n') {
                    lineFed(q + 1);
                }
                ++q;
            }
            p = q + 2;
        } else {
            break;
        }
    }
    return true;
}

} // namespace TONARC::Parser
