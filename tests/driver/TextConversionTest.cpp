/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions, with tables for well-formed
 * and ill-formed input. Bad input must not throw or shorten the rest of the text: each bad piece
 * becomes U+FFFD and conversion goes on after it.
 */
#include "driver/TextConversion.h"

#include <gtest/gtest.h>

namespace TONARC::Driver {
namespace {

using namespace std::string_literals;

struct ToUTF16Case {
    const char* What;
    std::string Input;
    std::u16string Expected;
};

TEST(TextConversionTest, ToUTF16ConvertsAndReplacesIllFormedInput) {
    // The number of replacements matters. F0 9F 98 is a valid start of a sequence, so it gives one
    // U+FFFD when cut short. In E0 80 80 the second byte can never follow E0, so each of the three
    // bytes gives its own.
    const ToUTF16Case cases[] = {
        {"empty", "", u""},
        {"ASCII with an embedded zero", "a\0b"s, u"a\0b"s},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         u"\u00E9\u20AC\U0001F600"},
        {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"lead byte without continuation", "\xC3z", u"\uFFFDz"},
        {"truncated at the end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated sequence is one replacement", "\xF0\x9F\x98z", u"\uFFFDz"},
        {"overlong two bytes", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"never a lead byte", "\xF5\xFF", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ToUTF16(c.Input), c.Expected);
    }
}

struct ToUTF8Case {
    const char* What;
    std::u16string Input;
    std::string Expected;
};

TEST(TextConversionTest, ToUTF8ConvertsAndReplacesUnpairedSurrogates) {
    // EF BF BD is U+FFFD in UTF-8. The literals are split before "b" because it would otherwise be
    // read as another hexadecimal digit of the escape.
    const ToUTF8Case cases[] = {
        {"empty", u"", ""},
        {"embedded zero", u"a\0b"s, "a\0b"s},
        {"BMP and a pair", u"\u00E9\u20AC\U0001F600", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"lone high surrogate",
         u"a\xD83D"
         u"b",
         "a\xEF\xBF\xBD"
         "b"},
        {"lone low surrogate at the end", u"a\xDE00", "a\xEF\xBF\xBD"},
        {"pair in the wrong order", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ToUTF8(c.Input), c.Expected);
    }
}

TEST(TextConversionTest, WellFormedTextSurvivesTheRoundTrip) {
    // The text holds characters of two, three and four bytes, so the last one passes through a
    // surrogate pair.
    const std::string text = "composition Main { } // \xC3\xA9\xE3\x81\x82\xF0\x9F\x8E\xB5\n"s;
    EXPECT_EQ(ToUTF8(ToUTF16(text)), text);
}

} // namespace
} // namespace TONARC::Driver
