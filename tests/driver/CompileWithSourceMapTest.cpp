/*
 * Checks that compiling with a source map agrees with plain compilation, and that the map itself
 * points at the right text. The first test runs both functions on the same sources and compares
 * messages and bytes. The second compiles one small song and compares the ranges and event origins
 * with positions counted by hand.
 */
#include "driver/CompileWithSourceMap.h"
#include "driver/Compile.h"

#include <gtest/gtest.h>

namespace TONARC::Driver {
namespace {

using Message::MessageItem;

// Flattens messages to ID and position, as in "12@2:5;", so that one string comparison covers
// their number and order too. Kind, name and arguments are left out.
std::string Text(const std::vector<MessageItem>& messages) {
    std::string text;
    for (const auto& m : messages) {
        text += std::to_string(static_cast<int>(m.ID)) + "@" + std::to_string(m.Location.Line) +
                ":" + std::to_string(m.Location.Column) + ";";
    }
    return text;
}

// Recording the source map changes nothing of what is compiled or reported.
TEST(CompileWithSourceMapTest, BytesAndMessagesAreThoseOfCompile) {
    // One source compiles; others fail at different points: a missing semicolon in the parser, C11
    // in the phrase conversion, and a missing Main when the entry is looked up.
    const char* const Sources[] = {
        "phrase P { C D E; }\ncomposition Main { tempo 120; tracks { 0 { P; } } }\n",
        "phrase P { C D E }\n",
        "phrase P { C11; }\ncomposition Main { tracks { 0 { P; } } }\n",
        "phrase P { C; }\ncomposition Other { }\n",
        "phrase P { C; }\ncomposition Main { volume 0, 999; tracks { 0 { P; } } }\n",
    };
    for (const char* source : Sources) {
        SCOPED_TRACE(source);
        std::vector<MessageItem> expected;
        const auto bytes = Compile("song.txt", source, "Main", [&](const MessageItem& item) {
            expected.push_back(item);
            return true;
        });
        std::vector<MessageItem> messages;
        const auto compiled =
            CompileWithSourceMap("song.txt", source, "Main", [&](const MessageItem& item) {
                messages.push_back(item);
                return true;
            });
        EXPECT_EQ(Text(messages), Text(expected));
        // Must stop the test on a mismatch, since the bytes below are dereferenced on the strength
        // of compiled alone.
        ASSERT_EQ(compiled.has_value(), bytes.has_value());
        if (compiled) {
            EXPECT_EQ(compiled->Bytes, *bytes);
        }
    }
}

TEST(CompileWithSourceMapTest, TheMapHoldsRangesAndOneOriginPerEvent) {
    const auto compiled =
        CompileWithSourceMap("song.txt",
                             "phrase P { C D; }\nphrase Q { E; }\ncomposition Main {\n tempo 90;\n"
                             " tracks { 0 { P; } 1 { Q; } }\n}\n",
                             "Main", nullptr);
    ASSERT_TRUE(compiled.has_value());
    const auto& map = compiled->Map;
    EXPECT_EQ(map.SourceName, "song.txt");
    ASSERT_EQ(map.Phrases.size(), 2u);
    EXPECT_EQ(map.Phrases[1].Name, "Q");
    EXPECT_EQ(map.Phrases[1].Begin, (Message::SourceLocation{2, 0}));
    // Lines count from 1 and columns from 0, and End lies just past the closing brace: "phrase Q {
    // E; }" has 15 characters, so its brace is at column 14 and End at 15.
    EXPECT_EQ(map.Phrases[1].End, (Message::SourceLocation{2, 15}));
    ASSERT_EQ(map.Compositions.size(), 1u);
    EXPECT_EQ(map.Compositions[0].End, (Message::SourceLocation{6, 1}));
    ASSERT_EQ(map.Origins.size(), compiled->MIDI.Tracks.size());
    for (std::size_t t = 0; t < map.Origins.size(); ++t) {
        EXPECT_EQ(map.Origins[t].size(), compiled->MIDI.Tracks[t].Events.size());
    }
    EXPECT_EQ(map.Origins[0].front(), (Message::SourceLocation{4, 1}));
    EXPECT_EQ(map.Origins[1].front(), (Message::SourceLocation{2, 11}));
}

} // namespace
} // namespace TONARC::Driver
