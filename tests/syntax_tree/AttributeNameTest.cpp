/*
 * Checks that AttributeName keeps its text exactly and can stand in for a string when compared,
 * streamed or concatenated. Each sample goes through the same round of checks, and the object
 * itself must stay at 8 bytes whatever the length of the name.
 */
#include "syntax_tree/AttributeName.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using TONARC::AST::AttributeName;

TEST(AttributeNameTest, ShortAndLongNamesReadBackAndCompare) {
    // Lengths of 7, 8 and 9 lie around the object's own size of 8 bytes. The last text passes its
    // length, since it would otherwise end at the embedded zero.
    const std::vector<std::string> texts = {"",
                                            "m",
                                            "mute",
                                            "seven77",
                                            "eight888",
                                            "transpose",
                                            std::string(1000, 'x'),
                                            std::string("a\0b", 3)};
    for (const std::string& text : texts) {
        const AttributeName name(text);
        EXPECT_EQ(name.View(), text);
        EXPECT_EQ(std::string(name), text);
        EXPECT_EQ(name.size(), text.size());
        EXPECT_EQ(name.empty(), text.empty());
        EXPECT_EQ(name, AttributeName(text));
        EXPECT_EQ(name, text);
        // One more character must make a difference; for "seven77" it also takes the length from 7
        // to 8.
        EXPECT_NE(name, text + "y");
        EXPECT_NE(name, AttributeName(text + "y"));
        std::ostringstream out;
        out << name;
        EXPECT_EQ(out.str(), text);
    }
    EXPECT_EQ(sizeof(AttributeName), 8u);
    EXPECT_EQ(AttributeName(), AttributeName(""));
    // The name is tried on either side of the plus.
    EXPECT_EQ("velocity" + AttributeName("x"), "velocityx");
    EXPECT_EQ(AttributeName("velocity") + std::string("!"), "velocity!");
}

} // namespace
