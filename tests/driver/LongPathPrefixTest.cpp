/*
 * Compares the whole result of AddLongPathPrefix with a string built by hand. PathOfLength pads a
 * start to an exact number of UTF-16 units, so the tests can sit right at the limit of 260.
 */
#include "driver/LongPathPrefix.h"

#include <gtest/gtest.h>

namespace TONARC::Driver {
namespace {

std::u16string PathOfLength(const std::u16string& start, std::size_t length) {
    // The length must not be smaller than start.size(), because the unsigned subtraction would
    // wrap to a huge count. A start of 9 units and a length of 259 add 250 letters.
    return start + std::u16string(length - start.size(), u'a');
}

TEST(LongPathPrefixTest, PrefixesOnlyPathsOf260UnitsOrMore) {
    const std::u16string short259 = PathOfLength(u"C:\\music\\", 259);
    const std::u16string long260 = PathOfLength(u"C:\\music\\", 260);
    EXPECT_EQ(AddLongPathPrefix(short259), short259);
    EXPECT_EQ(AddLongPathPrefix(long260), u"\\\\?\\" + long260);
    EXPECT_EQ(AddLongPathPrefix(u""), u"");
}

TEST(LongPathPrefixTest, NetworkPathGetsTheUNCForm) {
    const std::u16string network = PathOfLength(u"\\\\server\\share\\", 300);
    // One of the two leading backslashes is dropped; the other separates UNC from the server name.
    EXPECT_EQ(AddLongPathPrefix(network), u"\\\\?\\UNC" + network.substr(1));
    EXPECT_EQ(AddLongPathPrefix(network).substr(0, 15), u"\\\\?\\UNC\\server\\");
}

TEST(LongPathPrefixTest, AlreadyPrefixedPathIsNeverPrefixedTwice) {
    const std::u16string prefixed = PathOfLength(u"\\\\?\\C:\\music\\", 400);
    const std::u16string prefixedNetwork = PathOfLength(u"\\\\?\\UNC\\server\\", 400);
    EXPECT_EQ(AddLongPathPrefix(prefixed), prefixed);
    EXPECT_EQ(AddLongPathPrefix(prefixedNetwork), prefixedNetwork);
}

TEST(LongPathPrefixTest, SeparatorsAreNotChanged) {
    const std::u16string forward = PathOfLength(u"C:/music/", 270);
    EXPECT_EQ(AddLongPathPrefix(forward), u"\\\\?\\" + forward);
}

} // namespace
} // namespace TONARC::Driver
