#include "TestSupport.h"

#include "ast_to_ir/Phrase2IR.h"
#include "ir/Limits.h"
#include "parser/ModuleParser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace TONARC::Testing {
namespace {

struct PhraseCase {
    const char* Body;
    const char* Blocks;
};

void ExpectBlocks(const PhraseCase* begin, const PhraseCase* end) {
    for (const auto* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->Body);
        EXPECT_EQ(ConvertBody(c->Body), c->Blocks);
    }
}

TEST(Phrase2IRTest, WorkedExample) {
    EXPECT_EQ(ConvertBody("C/4 E G/8^ R;"),
              "0: 60@0/864 64@960/864 67@1920/360 R@2400/432 R@2880/0");
}

TEST(Phrase2IRTest, Lengths) {
    const PhraseCase cases[] = {
        {"C/1 C/2 C/4;", "0: 60@0/3456 60@3840/1728 60@5760/864 R@6720/0"},
        {"C/8 C/16 C/3;", "0: 60@0/432 60@480/216 60@720/1152 R@2000/0"},
        {"C/4. C/4.. C/2.;", "0: 60@0/1296 60@1440/1512 60@3120/2592 R@6000/0"},
        {"C/4.3 C/8.3;", "0: 60@0/576 60@640/288 R@960/0"},
        // Dots are worked out in floating point: 3840/7 - 3840/30 rounds up to 421.
        {"C/15.;", "0: 60@0/378 R@421/0"},
        {"C/(4 8 16.);", "0: 60@0/1620 R@1800/0"},
        // A note without a length takes the last computed one, not the written modifier.
        {"C/4. D E/8 F;", "0: 60@0/1296 62@1440/1296 64@2880/432 65@3360/432 R@3840/0"},
        {"C/4000;", "0: 60@0/0 R@0/0"},
        // Length and octave start afresh with every statement.
        {"C/8 D4; E;", "0: 60@0/432 50@480/432 64@960/864 R@1920/0"},
        {"Cs Df B Cf6 C10 D;", "0: 61@0/864 61@960/864 71@1920/864 71@2880/864 120@3840/864 "
                               "122@4800/864 R@5760/0"},
        {"R R/8;", "0: R@0/864 R@960/432 R@1440/0"},
    };
    ExpectBlocks(std::begin(cases), std::end(cases));
}

TEST(Phrase2IRTest, Marks) {
    const PhraseCase cases[] = {
        {"C^^^ C^^ C^ C^~ C~ C~~ C~~~;", "0: 60@0/240 60@960/480 60@1920/720 60@2880/864 "
                                         "60@3840/912 60@4800/960 60@5760/960 R@6720/0"},
        // 548 ticks: halving rounds 68.5 away from zero, the fractions truncate.
        {"C/7^^^^ C/7^ C/7~;", "0: 60@0/69 60@548/411 60@1096/520 R@1644/0"},
        {"C C! C!! C!!! C!!!! C!!!!!;", "0: 60@0/864 60@960/864v86 60@1920/864v104 "
                                        "60@2880/864v124 60@3840/864v127 60@4800/864v127 "
                                        "R@5760/0"},
        {"C!^~^;", "0: 60@0/720v86 R@960/0"},
    };
    ExpectBlocks(std::begin(cases), std::end(cases));
}

TEST(Phrase2IRTest, GroupsAndRepeats) {
    const PhraseCase cases[] = {
        // The group lasts as long as its longest sequence; the length carries across it.
        {"C/2 & E/4 G;", "0: 60@0/1728 64@0/864 67@1920/864 R@2880/0"},
        {"C/4 & E/2 G;", "0: 60@0/864 64@0/1728 67@1920/1728 R@3840/0"},
        {"(C D) & E/2 F;", "0: 60@0/864 62@960/864 64@0/1728 65@1920/1728 R@3840/0"},
        {"3 * (C D);", "0: 60@0/864 62@960/864 60@1920/864 62@2880/864 60@3840/864 "
                       "62@4800/864 R@5760/0"},
        {"3 % (C D);", "0: 60@0/864 60@960/864 60@1920/864 62@2880/864 62@3840/864 "
                       "62@4800/864 R@5760/0"},
        {"2 % 2 * (C D);", "0: 60@0/864 62@960/864 60@1920/864 62@2880/864 60@3840/864 "
                           "62@4800/864 60@5760/864 62@6720/864 R@7680/0"},
        {"0 * C/2 0 % C/2 D;", "0: 62@0/864 R@960/0"},
    };
    ExpectBlocks(std::begin(cases), std::end(cases));

    const Conversion hundred = Convert("phrase P { 100 * C/16; }");
    ASSERT_TRUE(hundred.Succeeded);
    const auto& events = hundred.IR->Blocks[0].Events;
    ASSERT_EQ(events.size(), 101u);
    EXPECT_EQ(std::get<IR::Event>(events[99]).Time, 99 * 240);
    EXPECT_EQ(std::get<IR::Event>(events[100]).Time, 100 * 240);
}

TEST(Phrase2IRTest, BlocksAndAttributedStatements) {
    const PhraseCase cases[] = {
        {"", "0: R@0/0"},
        {"{ }", "0: ->1 R@0/0\n1: R@0/0"},
        // Whatever follows a reference counts from the end of the referenced block.
        {"C; { D; } E;", "0: 60@0/864 ->1 64@0/864 R@960/0\n1: 62@0/864 R@960/0"},
        {"C; [a] D E; F;", "0: 60@0/864 ->1 65@0/864 R@960/0\n1: [a] 62@0/864 64@960/864"},
        {"[b] [c] { [d] C; { D; } }",
         "0: ->1 R@0/0\n1: [b c] ->2 ->3 R@0/0\n2: [d] 60@0/864\n3: 62@0/864 R@960/0"},
    };
    ExpectBlocks(std::begin(cases), std::end(cases));

    const Conversion attributed = Convert("[p] phrase P { C; }");
    ASSERT_TRUE(attributed.Succeeded);
    EXPECT_EQ(RenderBlocks(*attributed.IR), "0: [p] 60@0/864 R@960/0");
}

struct ErrorCase {
    std::string Source;
    std::vector<std::string> Messages;
};

void ExpectMessages(const std::vector<ErrorCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const Conversion result = Convert(c.Source);
        EXPECT_FALSE(result.Succeeded);
        EXPECT_FALSE(result.IR.has_value());
        EXPECT_EQ(result.Delivered, c.Messages);
        EXPECT_EQ(result.Recorded, c.Messages);
    }
}

// A set of tied whole notes.
std::string TiedWholeNotes(int count) {
    std::string set = "(1";
    for (int i = 1; i < count; ++i) {
        set += " 1";
    }
    return set + ")";
}

TEST(Phrase2IRTest, Errors) {
    ExpectMessages({
        {"phrase P { C;\n101 * C; }", {"13 E 2:0 101|100"}},
        {"phrase P { 2 % 101 * C; }", {"13 E 1:15 101|100"}},
        // An octave out of range is recorded and the conversion goes on.
        {"phrase P { C11 D-1 101 * C; }", {"15 E 1:12 11", "15 E 1:16 -1", "13 E 1:19 101|100"}},
        {"phrase P { C/0; }", {"67 E 1:13 0"}},
        {"phrase P { C/1.; }", {"67 E 1:13 1."}},
        {"phrase P { C/1.3; }", {"67 E 1:13 1.3"}},
        {"phrase P { C/4.0; }", {"67 E 1:13 4.0"}},
        {"phrase P { C/(4 0); }", {"67 E 1:16 0"}},
        {"phrase P { C/4" + std::string(32, '.') + "; }", {"67 E 1:13 4" + std::string(32, '.')}},
        // 4 times 2 to the power 30 is 0 in 32 bits.
        {"phrase P { C/4" + std::string(30, '.') + "; }", {"67 E 1:13 4" + std::string(30, '.')}},
        // The product wraps to 2, below the half, which would make the length negative.
        {"phrase P { C/2147483649.; }", {"67 E 1:13 2147483649."}},
        {"phrase P { 100 * (100 * C/" + TiedWholeNotes(60) + "); }", {"68 E 1:24 2147483647"}},
        {"phrase P { 100 * (100 * R/" + TiedWholeNotes(60) + "); }", {"68 E 1:24 2147483647"}},
    });
}

TEST(Phrase2IRTest, OctaveOutOfRangeKeepsThePreviousOctave) {
    const AST::Module module = Parse("phrase P { C4 D11 E; }");
    IR::Module ir;
    ir.Blocks.emplace_back();
    std::vector<std::string> delivered;
    AST2IR::Phrase2IR converter(
        [&](const Message::MessageItem& item) {
            delivered.push_back(RenderMessage(item));
            return true;
        },
        ir, 0);
    EXPECT_FALSE(converter.Compile(module.Phrases[0], 0));
    EXPECT_EQ(delivered, std::vector<std::string>{"15 E 1:15 11"});
    EXPECT_EQ(RenderMessages(converter.GetMessages()), delivered);
    EXPECT_EQ(RenderBlocks(ir), "0: 48@0/864 50@960/864 52@1920/864 R@2880/0");
}

// Hand-built trees reach what the parser never produces.
AST::NoteSequenceStatement Statement(std::vector<AST::NoteVariant> notes) {
    AST::NoteSequence sequence;
    for (auto& note : notes) {
        sequence.Notes.emplace_back(AST::NoteAndDuration{std::move(note), {}, {}, {3, 4}});
    }
    return AST::NoteSequenceStatement{{}, std::move(sequence), {}};
}

AST::NoteNumber Pitch(char letter, std::optional<int> octave = {}) {
    AST::NoteNumber number;
    number.Name.Name = letter;
    if (octave) {
        number.Octave = AST::NoteOctave{*octave, {}};
    }
    return number;
}

std::string ConvertStatement(AST::NoteSequenceStatement statement, std::vector<std::string>& out) {
    AST::Phrase phrase{"P", {}, {}, {}};
    phrase.Block.Location = {7, 1};
    phrase.Block.Block.Sequences.emplace_back(std::move(statement));
    IR::Module ir;
    ir.Name = "song.txt";
    ir.Blocks.emplace_back();
    AST2IR::Phrase2IR converter({}, ir, 0);
    const bool ok = converter.Compile(phrase, 0);
    out = RenderMessages(converter.GetMessages());
    return ok ? RenderBlocks(ir) : "failed";
}

TEST(Phrase2IRTest, ChordsSoundTogetherAndCarryTheOctave) {
    std::vector<std::string> messages;
    const std::string blocks = ConvertStatement(
        Statement({AST::SimpleChord{{Pitch('C'), Pitch('E', 4), Pitch('G')}, {}}, Pitch('C')}),
        messages);
    EXPECT_EQ(blocks, "0: 60@0/864 52@0/864 55@0/864 48@960/864 R@1920/0");
    EXPECT_TRUE(messages.empty());
}

TEST(Phrase2IRTest, UnexpectedFailuresBecomeMessage1) {
    std::vector<std::string> messages;
    EXPECT_EQ(ConvertStatement(Statement({Pitch('H')}), messages), "failed");
    EXPECT_EQ(messages, std::vector<std::string>{
                            "1 F 7:1 P|TONARC::MIDI::NoteNumber::NoteNumber: invalid name"});

    EXPECT_EQ(ConvertStatement(AST::NoteSequenceStatement{}, messages), "failed");
    EXPECT_EQ(messages, std::vector<std::string>{
                            "1 F 7:1 P|Phrase2IR::CompileStatement() : statement without notes"});
}

TEST(Phrase2IRTest, TimeLimitIsInclusive) {
    // 5592 times 100 tied whole notes, 40 whole notes and 2047 single ticks end exactly at
    // 2147483647.
    const std::string hundred = TiedWholeNotes(100);
    const std::string upToLimit = "phrase P { 55 * (100 * R/" + hundred + ") 92 * R/" + hundred +
                                  " 40 * R/1 20 * (100 * R/3840) 46 * R/3840 C/3840 C/4000";
    const Conversion fits = Convert(upToLimit + "; }");
    ASSERT_TRUE(fits.Succeeded);
    const auto& events = fits.IR->Blocks[0].Events;
    EXPECT_EQ(std::get<IR::Event>(events[events.size() - 2]).Time, 2147483647);
    EXPECT_EQ(std::get<IR::Event>(events.back()).Time, 2147483647);

    const Conversion past = Convert(upToLimit + " C/3840; }");
    EXPECT_FALSE(past.Succeeded);
    EXPECT_EQ(past.Delivered, std::vector<std::string>{"68 E 1:492 2147483647"});
}

TEST(Phrase2IRTest, TooManyEventsIsRefusedBeforeUnrolling) {
    const auto start = std::chrono::steady_clock::now();
    ExpectMessages({
        {"phrase P { 100 * (100 * (100 * (100 * C/4000))); }", {"69 E 1:11 16777216"}},
        // 64 to the power 4 is exactly the limit, and the rest before it is one too many.
        {"phrase P { R 64 * (64 * (64 * (64 * C))); }", {"69 E 1:13 16777216"}},
        {"phrase P { 2 % (R 64 % (64 * (64 * (64 * C)))); }", {"69 E 1:11 16777216"}},
        // The limit holds for all blocks of the module together.
        {"phrase A { C; } phrase B { 64 * (64 * (64 * (64 * C))); }", {"69 E 1:27 16777216"}},
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// The blocks and messages of the phrase of a source, converted into a module whose other
// blocks hold all but the given room of the event limit.
std::string ConvertWithRoom(const AST::Phrase& phrase, std::uint64_t room) {
    IR::Module module;
    module.Blocks.emplace_back();
    std::vector<std::string> messages;
    AST2IR::Phrase2IR converter(
        [&messages](const Message::MessageItem& item) {
            messages.push_back(RenderMessage(item));
            return true;
        },
        module, IR::MaxEvents - room);
    converter.Compile(phrase, 0);
    std::string out = RenderBlocks(module);
    for (const auto& message : messages) {
        out += "\n" + message;
    }
    return out;
}

// A statement held small with its notes kept as text converts as its tree, also where the limit
// stops it at any of its elements: at its notes, or at its reference, which is where the
// statement begins, before what comes ahead of its attributes.
TEST(Phrase2IRTest, SmallStatementsStopAtTheLimitAsTheirTrees) {
    const std::string source = "phrase P { C;\n  [a]\n [b(1)] D/8 E; [c] /* x */ F; }";
    const AST::Module tree = Parse(source);
    int phrases = 0;
    Parser::ModuleParser parser("song.txt", source, {});
    parser.SetPlainNotesAsText(true);
    parser.SetPhraseSink([&](AST::Phrase&& phrase) {
        for (std::uint64_t room = 0; room <= 8; ++room) {
            SCOPED_TRACE(room);
            EXPECT_EQ(ConvertWithRoom(phrase, room), ConvertWithRoom(tree.Phrases.at(0), room));
        }
        ++phrases;
    });
    ASSERT_TRUE(parser.Parse());
    EXPECT_EQ(phrases, 1);
    // The reference of the first statement with attributes is one too many with room for
    // three elements.
    EXPECT_EQ(ConvertWithRoom(tree.Phrases.at(0), 3), "0:\n1: [a b] 62@0/432 64@480/432\n"
                                                      "69 E 1:13 16777216");
}

} // namespace
} // namespace TONARC::Testing
