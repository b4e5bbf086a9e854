/*
 * Runs FindWarnings on parsed sources and compares the findings as short strings, for texts that
 * must warn and for texts that must stay silent. Warn does the parsing, then hands over the module
 * together with the text, its tokens and the name of the entry composition. The last test sends
 * whole folders of files through the same path.
 */
#include "check/FindWarnings.h"
#include "parser/ModuleParser.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace TONARC::Check {
namespace {

using Message::MessageID;

// The warnings as "number line:column argument", one per entry.
std::vector<std::string> Warn(const std::string& source, const std::string& entry = "Main") {
    Parser::ModuleParser parser("s", source, {});
    EXPECT_TRUE(parser.Parse()) << source;
    // The check above lets the function go on, so this keeps a missing module from being
    // dereferenced; the marker matches no expected list, so the test fails.
    if (!parser.GetModule()) {
        return {"does not parse"};
    }
    std::vector<std::string> found;
    for (const auto& item :
         FindWarnings(*parser.GetModule(), source, SourceTokens(source), entry)) {
        // Columns are printed as the message has them, counted from 0: in `    C D E F` the `F` is
        // at 10, so the missing `;` is reported at 11.
        found.push_back(std::to_string(static_cast<int>(item.ID)) + " " +
                        std::to_string(item.Location.Line) + ":" +
                        std::to_string(item.Location.Column) + " " + item.Args.at(0));
    }
    return found;
}

// Plays P from the default entry, so P counts as used. Appended after a snippet, it leaves the
// snippet's line numbers alone.
const std::string Play = "composition Main { tracks { 0 { P; } } }\n";

TEST(FindWarningsTest, EachWarningFiresOnItsCase) {
    const struct {
        std::string Source;
        std::vector<std::string> Expected;
    } Cases[] = {
        // A bar whose ";" is missing: the next line starts level with the statement.
        {"phrase P {\n    C D E F\n    G A B C6;\n}\n" + Play, {"100 2:11 3"}},
        {"phrase P {\n\tC D // bar one\n\tE F;\n}\n" + Play, {"100 2:4 3"}},
        {"phrase P {\n    A;\n}\nphrase A { C; }\n" + Play +
             "composition X { tracks { 0 { A; } } }\n"
             "composition Y { insert X; }\n",
         {"101 2:4 A", "103 7:12 Y"}},
        {"phrase P { C; }\nphrase Q { C; }\n" + Play, {"102 2:7 Q"}},
        {"[a] phrase P { C; }\n[b] composition Other { }\n" + Play, {"103 2:16 Other"}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(Warn(c.Source), c.Expected);
    }
}

TEST(FindWarningsTest, SilentWhereTheTextIsMeant) {
    const std::string Cases[] = {
        // Broken lines indented further, or inside parentheses; statements on one line.
        "phrase P {\n    C D E F\n        G A B C6;\n}\n" + Play,
        "phrase P {\n    C (D E\n    F G);\n}\n" + Play,
        "phrase P { C D E F\n    G A B C6; }\n" + Play,
        "phrase P {\n    C D; E F;\n    G;\n}\n" + Play,
        // A note with a length, an octave or marks is meant as a note, and B is no phrase.
        "phrase A { C; }\nphrase P {\n    A/4; A4; A!; B; [x] A;\n}\n"
        "composition Main { tracks { 0 { P; A; } } }\n",
        // Without the entry composition nothing counts as unused.
        "phrase P { C; }\ncomposition Other { }\n",
    };
    for (const auto& source : Cases) {
        SCOPED_TRACE(source);
        EXPECT_EQ(Warn(source), std::vector<std::string>{});
    }
    // With `Song` as the entry, `Main` is an ordinary composition and is reported as unused.
    EXPECT_EQ(
        Warn("phrase P { C; }\ncomposition Main { }\ncomposition Song { tracks { 0 { P; } } }\n",
             "Song"),
        std::vector<std::string>{"103 2:12 Main"});
}

TEST(FindWarningsTest, SilentOnTheExamplesAndFixtures) {
    std::size_t checked = 0;
    for (const char* folder :
         {TONARC_EXAMPLES, TONARC_TEST_DATA "/parser", TONARC_TEST_DATA "/end_to_end"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".txt" || entry.path().filename() == "song-utf16.txt") {
                continue;
            }
            SCOPED_TRACE(entry.path().string());
            // Binary mode passes the line ends on exactly as the file has them.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(Warn(text.str()), std::vector<std::string>{});
            ++checked;
        }
    }
    // Guards against passing without having read anything, for example when the folders hold no
    // matching file.
    EXPECT_GE(checked, 7u);
}

} // namespace
} // namespace TONARC::Check
