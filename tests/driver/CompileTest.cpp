#include "driver/Compile.h"

#include "CompileAsTree.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <new>

namespace TONARC::Driver {
namespace {

using Message::MessageID;
using Message::MessageItem;
using Message::MessageKind;

using Outcome = Testing::CompileOutcome;

Outcome CompileSource(const std::string& source, const std::string& entry = "Main") {
    Outcome outcome;
    outcome.Bytes = Compile("song.txt", source, entry, [&outcome](const MessageItem& item) {
        outcome.Messages.push_back(item);
        return true;
    });
    return outcome;
}

std::vector<MessageID> IDs(const std::vector<MessageItem>& messages) {
    std::vector<MessageID> ids;
    for (const auto& m : messages) {
        ids.push_back(m.ID);
        EXPECT_EQ(m.Name, "song.txt");
    }
    return ids;
}

TEST(CompileTest, SongGivesAFileAndNoMessages) {
    const Outcome outcome = CompileSource("phrase P { C D E; }\n"
                                          "composition Main { tempo 120; tracks { 0 { P; } } }\n");
    ASSERT_TRUE(outcome.Bytes.has_value());
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_EQ(outcome.Bytes->size(), 60u);
    const std::vector<std::uint8_t> header{0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 1, 0, 1, 3, 0xC0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), outcome.Bytes->begin()));
}

struct FailureCase {
    const char* What;
    std::string Source;
    std::string Entry;
    std::vector<MessageID> Expected;
};

// Each failure is reported by its own stage, and no later stage adds to it.
TEST(CompileTest, StopsAtTheFirstStageThatFails) {
    const std::string song = "phrase P { C; }\ncomposition Main { tracks { 0 { P; } } }\n";
    const FailureCase cases[] = {
        {"parser",
         "phrase P { C; }\ncomposition Main",
         "Main",
         {MessageID::UnexpectedTokenExpectingLeftBrace}},
        {"AST to IR",
         "phrase P { C; }\ncomposition Main { tracks { 0 { Q; } } }",
         "Main",
         {MessageID::NoSuchPhrase}},
        {"IR processor",
         "phrase P { C; }\n[bogus] composition Main { tracks { 0 { P; } } }",
         "Main",
         {MessageID::InvalidAttribute}},
        {"IR to MIDI", song, "Song", {MessageID::NoSuchComposition}},
        // Phrases are converted while the rest of the text is parsed; what the conversion found
        // is not shown when the text does not parse.
        {"parser after a phrase that does not convert",
         "phrase P { C11; }\nphrase Q { C; }\ncomposition Main {",
         "Main",
         {MessageID::UnexpectedToken}},
        {"number out of range after a phrase that does not convert",
         "phrase P { 101 * C; }\nphrase Q { C99999999999; }",
         "Main",
         {MessageID::IntegerLiteralOutOfRange}},
        {"the first phrase that does not convert ends the conversion",
         "phrase P { C11 C12; }\nphrase Q { C/0; }\nphrase P { C; }\n"
         "composition Main { tracks { 0 { Q; } } }",
         "Main",
         {MessageID::OctaveOutOfRange, MessageID::OctaveOutOfRange}},
        {"a duplicate phrase, then a composition that is never looked at",
         "phrase P { C; }\nphrase P { D; }\ncomposition P { }",
         "Main",
         {MessageID::DuplicatePhraseName}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const Outcome outcome = CompileSource(c.Source, c.Entry);
        EXPECT_FALSE(outcome.Bytes.has_value());
        EXPECT_EQ(IDs(outcome.Messages), c.Expected);
    }
}

TEST(CompileTest, GapTooLongForADeltaTimeIsAnError) {
    // Ten thousand rests of eight whole notes each put the note more than 2^28 ticks after the
    // track's start: no variable-length delta time can hold that, and the writer never sees it.
    const Outcome outcome =
        CompileSource("phrase L { 100 * (100 * R/(1 1 1 1 1 1 1 1)); }\nphrase P { C; }\n"
                      "composition Main { tracks { 0 { L; P; } } }\n");
    EXPECT_FALSE(outcome.Bytes.has_value());
    ASSERT_EQ(outcome.Messages.size(), 1u);
    const MessageItem& item = outcome.Messages.front();
    EXPECT_EQ(item.Kind, MessageKind::Error);
    EXPECT_EQ(item.ID, MessageID::TimeGapTooLong);
    EXPECT_EQ(item.Location, (Message::SourceLocation{0, 0}));
    EXPECT_EQ(item.Args, (std::vector<std::string>{"0", "307200000", "268435455"}));
}

// Out of memory is no internal error: it leaves the pipeline from whichever stage ran out, so
// the front end can say so. The first message a stage reports stands in for the allocation
// that fails; a stage that swallowed it would report message 0 to 4 instead.
TEST(CompileTest, OutOfMemoryLeavesEveryStage) {
    const std::string song = "phrase P { C; }\ncomposition Main { tracks { 0 { P; } } }\n";
    const std::pair<const char*, const char*> cases[] = {
        {"parser", "phrase P { C; }\ncomposition Main"},
        {"phrase to IR", "phrase P { C11; }\ncomposition Main { tracks { 0 { P; } } }"},
        {"composition to IR", "phrase P { C; }\ncomposition Main { tracks { 0 { Q; } } }"},
        {"IR processor", "phrase P { C; }\n[bogus] composition Main { tracks { 0 { P; } } }"},
        {"IR to MIDI", "phrase P { C; }\ncomposition Main { bogus 1; tracks { 0 { P; } } }"},
    };
    for (const auto& [what, source] : cases) {
        SCOPED_TRACE(what);
        std::vector<MessageItem> later;
        bool failed = false;
        const auto runOutOfMemory = [&](const MessageItem& item) {
            if (!failed) {
                failed = true;
                throw std::bad_alloc();
            }
            later.push_back(item);
            return true;
        };
        EXPECT_THROW(Compile("song.txt", source, "Main", runOutOfMemory), std::bad_alloc);
        EXPECT_TRUE(failed);
        EXPECT_TRUE(later.empty()) << static_cast<int>(later.front().ID);
    }
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Plain notes are read again from the text when they are converted: every song compiles to
// the bytes and messages it gives from the tree, where repeats take each item in turn, a note
// in a run fails, or a group of several notes stands among plain ones.
TEST(CompileTest, NotesKeptAsTextCompileAsTheirTree) {
    const std::string tracks = "\ncomposition Main { tracks { 0 { P; } 1 { Q; } } }\n";
    std::vector<std::string> sources = {
        "phrase P { 2 % (E2/8 G2 A2 Bf2); 3 % C D & E F/(4 8) G; }\nphrase Q { 2 % 2 * C D; }",
        "phrase P { 2 * (C D) 2 % (E F & G) (A B) C; 0 % (C D); 2 % (R/1 C/0 D); }\n"
        "phrase Q { C; }",
        "phrase P { C // a comment\n  D /* another */ E/4.! F/8~^\n  G/16. A; }\n"
        "phrase Q { [transpose(2)] C D; { E F; [velocity(50)] G; } }",
        "phrase P { C D Cf0 E; }\nphrase Q { C; }",
        "phrase P { C D/0 E; }\nphrase Q { C; }",
        "phrase P { C/1 100 * (100 * (7 * R/1)) D; }\nphrase Q { C; }",
        "phrase P { 3 % (C & E & G/8 D/(4 4 8.) R); }\nphrase Q { 2 % (2 % (C D) E); }",
    };
    // Groups of sequences in parentheses, as wide parts are written, and nesting up to the
    // deepest level allowed and one past it.
    sources.push_back("phrase P { (C D/8) & (E F G) & (A/2) (B & C6/(4 8)) & R;\n"
                      "  2 % (C D) (E F) & (G); }\nphrase Q { (C/1 D) & (E/0); }");
    sources.push_back("phrase P { (C/1 D E) & (F) 100 * (100 * (7 * R/1)) (G); }\n"
                      "phrase Q { C; }");
    // Notes the parser's records do not hold, read again where they are converted; line feeds
    // of every kind before a message, so that its line and column are counted as the parser
    // counts them.
    sources.push_back("phrase P { C11 D C-1 E C200 F C+4 G Cssssssssss" + std::string(200, 's') +
                      " A/4.70000 B/4" + std::string(70000, '.') + " C" + std::string(300, '!') +
                      " D" + std::string(200, '^') + " E" + std::string(200, '~') +
                      " F/64.3 G/8.. A/7.5; }\nphrase Q { C; }");
    sources.push_back("phrase P { C &\r\n D & (E F)\r\n\r\n G /* a\nb */ A\n // c\n B/1 C/0; }\n"
                      "phrase Q { 2 % (C & D E & (F G) A/2.); 3 % C & D R/8 E; }");
    sources.push_back("phrase P { C/1 D E\n F 100 * (100 * (7 * R/1))\n (G A) B; }\n"
                      "phrase Q { C/1\n 2 % (R/1 R R) 60 * (100 * (100 * (R/1 R))) C; }");
    // Repeats read with the notes: zero times and of nothing, made nothing of; counts past the
    // limit; every kind of operand; line feeds and comments around the parts; forms the rules
    // read or refuse themselves.
    sources.push_back(
        "phrase P { 0*C & D E & 0*F (0*C) G 2*(0*C) A 2*(0 % (C D)) & B C/2 0*D & E F;\n"
        "  2 % (C D & E) F 3 % 2 * (C D) 2 % 3 * C/8 5 * (2 * (C) D/4.) R; }\n"
        "phrase Q { 2 /* x */ *\n C 2\n%\n(D\n E) 2*C/(4 8) 3*(C5 D); }");
    sources.push_back("phrase P { 2 * (C\n D) 3 * (C11 D)\n 2 % (E F/0); }\nphrase Q { C; }");
    // Statements of plain notes and empty blocks, which the text keeps in small forms, among
    // the forms it does not: attributes, nesting, messages from inside them, repeats that make
    // room for the whole block.
    sources.push_back("phrase P { C; {} D E; [mute] {} { } {{}} [velocity(50)] F; {\n C11 D; }\n"
                      "  { {} G; } 2 * (A B); C/0; }\nphrase Q { {} 3 % C D; {} 2 * (E F); }");
    sources.push_back("phrase P { {}{}{} C/8 D4; E; }\nphrase Q { C; { C D; } {{ E/8; }} }");
    // Blocks with attributes that hold nothing or one statement or block, also in small forms,
    // and the messages of their attributes.
    sources.push_back("phrase P { [velocity(50)] { C; } [transpose(2)] {} [transpose(1)]\n"
                      "  [velocity(90)] { [transpose(2)] { F; } } { [velocity(30)] G; } }\n"
                      "phrase Q { [mute] {} [velocity(20)] {{ D E; }} C; }");
    sources.push_back(
        "phrase P { C; [velocity(40)] {{ C; }} [repeat(2)] { D; } }\nphrase Q { C; }");
    sources.push_back("phrase P { C; [transpose(1)] { C; } }\nphrase Q { [nothing] {} }");
    // Statements with attributes held small: their notes are positioned over what comes
    // before them, and messages from inside them keep their places.
    sources.push_back("phrase P { [velocity(50)] C D;\n  [transpose(2)]\r\n  E/8 F;"
                      " [velocity(90)] 2 * (G A);\n [transpose(-1)] C; }\n"
                      "phrase Q { C/16;\n [velocity(1)] /* x\n */ D\n E; }");
    sources.push_back("phrase P { [transpose(1)] 3 % C D/0; }\nphrase Q { C; }");
    sources.push_back("phrase P { C; }\nphrase Q { [velocity(1)] C;\n [mute]\n C11 R/0; }");
    sources.push_back("phrase P { [mute] C;\n  [bogus] D; }\nphrase Q { [transpose(1)] C; }");
    sources.push_back("phrase P { C; 100 * (100 * (100 * C)); }\nphrase Q { C; }");
    sources.push_back("phrase P { 101 * (0 * C); }\nphrase Q { C; }");
    sources.push_back("phrase P { C 200 * D; }\nphrase Q { C; }");
    sources.push_back("phrase P { 1000 * C; }\nphrase Q { C; }");
    sources.push_back("phrase P { 02 * C; }\nphrase Q { C; }");
    sources.push_back("phrase P { 2 C; }\nphrase Q { C; }");
    sources.push_back("phrase P { 2 * 2 * C; }\nphrase Q { C; }");
    sources.push_back("phrase P { 2 % 2 % C; }\nphrase Q { C; }");
    sources.push_back("phrase P { C/1 100 * (100 * (R/1 0 * D)) E; }\nphrase Q { C; }");
    sources.push_back("phrase P { 64 * (64 * (64 * (64 * C/64))); }\nphrase Q { C; }");
    sources.push_back("phrase P { 2 * (C/1 100 * (100 * (7 * R/1))) D; }\nphrase Q { C; }");
    for (const int depth : {128, 129}) {
        std::string opening;
        for (int i = 1; i < depth; ++i) {
            opening += "1*(";
        }
        sources.push_back("phrase P { " + opening + "2 % C/8 D" + std::string(depth - 1, ')') +
                          "; }\nphrase Q { C; }");
    }
    for (const int depth : {256, 257}) {
        sources.push_back("phrase P { " + std::string(depth - 1, '(') + "(C D) & (E)" +
                          std::string(depth - 1, ')') + "; }\nphrase Q { C; }");
    }
    for (auto& source : sources) {
        source += tracks;
    }
    for (const char* directory : {TONARC_EXAMPLES_DIR, TONARC_PARSER_TEST_DATA}) {
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            if (entry.path().extension() == ".txt") {
                sources.push_back(ReadText(entry.path()));
            }
        }
    }
    for (const std::string& source : sources) {
        SCOPED_TRACE(source.substr(0, 200));
        const Outcome text = CompileSource(source);
        const Testing::CompileOutcome tree = Testing::CompileAsTree("song.txt", source);
        EXPECT_EQ(text.Bytes, tree.Bytes);
        EXPECT_EQ(Testing::MessagesText(text.Messages), Testing::MessagesText(tree.Messages));
    }
}

// Compositions are converted while they are parsed, and what needs all phrases is settled at
// the end: every source gives the bytes and the one message the whole tree gives, from the
// first check that fails in walk order.
TEST(CompileTest, CompositionsConvertedWhileParsedCompileAsTheirTree) {
    struct Case {
        std::string Source;
        // The message both must give, or none.
        std::optional<MessageID> Expected;
    };
    const std::string p = "phrase P { C; }\n";
    const std::vector<Case> cases = {
        // Items and commands in order, with attributes on every level.
        {p + "[velocity(9)] composition Main { tempo 90; [transpose(1)] tracks { 0 { P; [mute] P; }"
             " [velocity(7)] 1 { [repeat(2)] P; } } key C; tracks { 2 { P; } } }",
         std::nullopt},
        {p + "composition Main { insert A; }\ncomposition A { tracks { 0 { P; } } }", std::nullopt},
        // A phrase defined after the item that plays it, in several compositions.
        {"composition Main { tracks { 0 { Q; P; Q; } } insert A; }\n"
         "composition A { tracks { 1 { Q; } } }\nphrase Q { D; }\n" +
             p,
         std::nullopt},
        // Names that never become phrases: the first item in walk order is reported.
        {p + "composition Main { tracks { 0 { P; X; Y; X; } } }", MessageID::NoSuchPhrase},
        {p + "composition A { tracks { 0 { Y; } } }\ncomposition Main { tracks { 0 { X; Y; } } }",
         MessageID::NoSuchPhrase},
        // A composition named like a phrase defined later, before a missing name.
        {"composition Main { tracks { 0 { P; } } }\ncomposition Q { tracks { 0 { X; } } }\n"
         "phrase Q { C; }\n" +
             p,
         MessageID::DuplicateCompositionOrPhraseName},
        {p + "composition P { }\ncomposition Main { }",
         MessageID::DuplicateCompositionOrPhraseName},
        // A missing name before a clash with a later phrase.
        {"composition Main { tracks { 0 { X; } } }\ncomposition Q { }\nphrase Q { C; }",
         MessageID::NoSuchPhrase},
        // An error found at once after an item that waits for a phrase that never comes, and
        // before one that does.
        {"composition Main { tracks { 0 { X; } } }\ncomposition Main { }\n" + p,
         MessageID::NoSuchPhrase},
        {"composition Main { tracks { 0 { P; } } }\ncomposition Main { }\n" + p,
         MessageID::DuplicateCompositionName},
        {"composition Main { tracks { 0 { P; } 16 { P; } } }\n" + p,
         MessageID::TrackNumberOutOfRange},
        {"composition Main { tracks { 0 { X; } 16 { P; } } }\n" + p, MessageID::NoSuchPhrase},
        {"composition Main { tracks { 16 { X; } } }\n" + p, MessageID::TrackNumberOutOfRange},
        {"composition A { tracks { 0 { P; } } }\ncomposition A { tracks { 0 { X; } } }\n" + p,
         MessageID::DuplicateCompositionName},
        // Phrase errors come first, and nothing from compositions follows them.
        {"composition Main { tracks { 0 { X; } } }\nphrase P { Cf0; }\nphrase P { C; }",
         MessageID::DuplicatePhraseName},
        {"composition Main { tracks { 16 { X; } } }\nphrase P { C/0; }", std::nullopt},
        // A syntax error after compositions: only the parser's message.
        {"composition Main { tracks { 16 { X; } } }\n" + p + "phrase", std::nullopt},
        {"composition Main { tracks { 0 { P; } } }\n" + p +
             "composition Main { tracks { 0 { P } } }",
         std::nullopt},
        // An item the rules retry as another form, and attributes before a command.
        {p + "composition Main { tracks { 0 { [mute] P; } } tracks { 0 { P; } } }", std::nullopt},
        {p + "composition Main { [mute] tempo 9; }", std::nullopt},
        // Commands handed over argument by argument: across lines and back to an earlier
        // column, with texts given twice, with more arguments than any command takes, and cut
        // off by a syntax error or a number out of range.
        {p + "composition Main { key\n    Bf,\n  minor; tracks { 0 { P; } } key Bf , minor;"
             " tempo\n-5,\n 7, x, \"x\", \"\"; }",
         MessageID::WrongNumberOfCommandArguments},
        {p + "composition Main { program 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1;"
             " tracks { 0 { P; } } }",
         MessageID::WrongNumberOfCommandArguments},
        {p + "composition A { tempo 1, 2; }\ncomposition Main { insert A; tempo 1, ; }",
         MessageID::ExpectingCommandArgument},
        {p + "composition Main { tempo 1, 99999999999, 3; tracks { 0 { P; } } }",
         MessageID::IntegerLiteralOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const Outcome streamed = CompileSource(c.Source);
        const Testing::CompileOutcome tree = Testing::CompileAsTree("song.txt", c.Source);
        EXPECT_EQ(streamed.Bytes, tree.Bytes);
        EXPECT_EQ(Testing::MessagesText(streamed.Messages), Testing::MessagesText(tree.Messages));
        if (c.Expected) {
            EXPECT_FALSE(streamed.Bytes.has_value());
            EXPECT_EQ(IDs(streamed.Messages), (std::vector<MessageID>{*c.Expected}));
        }
    }
}

} // namespace
} // namespace TONARC::Driver
