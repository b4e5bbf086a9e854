#include "TestSupport.h"

#include "ast_to_ir/IRProcessor.h"
#include "ast_to_ir/PrivateBlocks.h"
#include "ast_to_ir/ProcessAttributes.h"
#include "ast_to_ir/StandardAttributes.h"
#include "diagnostics/Exceptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace TONARC::Testing {
namespace {

using Strings = std::vector<std::string>;

struct Played {
    bool Succeeded = false;
    Strings Items;
    Strings Messages;
    bool ListsLeft = false;
    std::size_t Blocks = 0;
};

// What one block plays, references followed: "72" for a note of key 72 at velocity 72,
// "72v36" at another velocity, "R" for a rest with a length.
void Flatten(const IR::Module& module, IR::Index index, std::string& out, bool& listsLeft) {
    const IR::Block& block = module.Blocks.at(index);
    listsLeft |= !block.Attributes.empty();
    for (const auto& element : block.Events) {
        if (const auto* reference = std::get_if<IR::BlockReference>(&element)) {
            Flatten(module, reference->BlockID, out, listsLeft);
            continue;
        }
        const auto& value = std::get<IR::Event>(element).Value;
        std::string word;
        if (const auto* note = std::get_if<IR::Note>(&value)) {
            word = std::to_string(note->Number.Key());
            if (note->OnVelocity != 72) {
                word += "v" + std::to_string(note->OnVelocity);
            }
        } else if (std::get<IR::Rest>(value).Duration != 0) {
            word = "R";
        }
        if (!word.empty()) {
            out += (out.empty() ? "" : " ") + word;
        }
    }
}

// Every track item of every composition, in order; with an entry, the processor knows the
// compositions it plays.
Played Play(const std::string& source, const std::optional<std::string>& entry = std::nullopt) {
    Conversion converted = Convert(source);
    if (!converted.IR) {
        throw std::runtime_error("conversion failed: " + source);
    }
    Played result;
    const auto processed = IR::ProcessAttributes(
        std::move(*converted.IR),
        [&](const Message::MessageItem& item) {
            result.Messages.push_back(RenderMessage(item));
            return true;
        },
        entry);
    result.Succeeded = processed.has_value();
    if (!processed) {
        return result;
    }
    result.Blocks = processed->Blocks.size();
    for (const auto& composition : processed->Compositions) {
        result.ListsLeft |= !composition.Attributes.empty();
        for (const auto& list : composition.TrackLists) {
            result.ListsLeft |= processed->HasAttributes(list);
            for (const auto& track : processed->TracksOf(list)) {
                result.ListsLeft |= processed->HasAttributes(track);
                std::uint32_t position = 0;
                for (const auto& item : processed->ItemsOf(track)) {
                    result.ListsLeft |= processed->HasAttributes(track, position++);
                    std::string played;
                    Flatten(*processed, item.BlockID, played, result.ListsLeft);
                    result.Items.push_back(played);
                }
            }
        }
    }
    return result;
}

struct PlayCase {
    std::string Source;
    Strings Items;
};

void ExpectPlays(const PlayCase& c) {
    SCOPED_TRACE(c.Source);
    const Played result = Play(c.Source);
    EXPECT_TRUE(result.Succeeded);
    EXPECT_EQ(result.Messages, Strings{});
    EXPECT_EQ(result.Items, c.Items);
    // The lists are consumed, so the next stage finds none.
    EXPECT_FALSE(result.ListsLeft);
}

// P plays C5 D5, then a nested block with E5, then an attributed statement with F5.
const std::string Phrase = "phrase P { C D; { E; } [mute] F; }\n";

TEST(AttributesTest, TransposeMovesEveryNoteInItsScope) {
    const PlayCase Cases[] = {
        {Phrase + "composition Main { tracks { 0 { [transpose(12)] P; P; } } }",
         {"72 74 76 R", "60 62 64 R"}},
        {Phrase + "composition Main { tracks { [transpose(-2)] 0 { P; } 1 { P; } } }",
         {"58 60 62 R", "60 62 64 R"}},
        // The last item to change a phrase takes it, unless an item leaves it as it is.
        {Phrase + "composition Main { tracks { 0 { P; [transpose(12)] P; [transpose(1)] P; } } }",
         {"60 62 64 R", "72 74 76 R", "61 63 65 R"}},
        {Phrase + "composition Main { tracks { 0 { [transpose(1)] P; } } }\n"
                  "composition A { tracks { 0 { [transpose(2)] P; } 1 { [transpose(3)] P; } } }",
         {"61 63 65 R", "62 64 66 R", "63 65 67 R"}},
        {Phrase + "[transpose(1)] composition Main { [transpose(2)] tracks { 0 { P; } } }",
         {"63 65 67 R"}},
        // An item that changes nothing of a phrase's own events plays the phrase, which an
        // item after it then may not change in place.
        {"phrase P { C; } phrase E { R; }\n"
         "composition Main { tracks { 0 { [transpose(0)] P; [transpose(1)] P; [mute] E; "
         "[transpose(2)] P; } } }",
         {"60", "61", "R", "62"}},
        {"[transpose(7)] phrase P { C; { [transpose(-7)] D; } [transpose(0)] E; }\n"
         "composition Main { tracks { 0 { P; P; } } }",
         {"67 62 71", "67 62 71"}},
        // Limits of the key range.
        {"phrase Low { C0; } phrase High { G10; }\n"
         "composition Main { tracks { 0 { [transpose(127)] Low; [transpose(-127)] High; } } }",
         {"127", "0"}},
    };
    for (const auto& c : Cases) {
        ExpectPlays(c);
    }
}

TEST(AttributesTest, VelocityScalesOnVelocitiesAroundTheUnmarkedNote) {
    const PlayCase Cases[] = {
        // 72 and the accented 86 and 124 at half strength; the maximum stays below 127.
        {"phrase P { C C! C!!! R; } composition Main { tracks { 0 { [velocity(36)] P; P; } } }",
         {"60v36 60v43 60v62 R", "60 60v86 60v124 R"}},
        {"phrase P { C!! C; } composition Main { tracks { 0 { [velocity(127)] P; } "
         "1 { [velocity(1)] P; } } }",
         {"60v127 60v127", "60v1 60v1"}},
        // Inner first: 72 to 36, then that to 36 * 100 / 72.
        {"phrase P { C; } composition Main { tracks { 0 { [transpose(1), velocity(36)] P; } } }",
         {"61v36"}},
        {"phrase P { C; } [velocity(100)] composition Main { tracks { 0 { [velocity(36)] P; } } "
         "}",
         {"60v50"}},
    };
    for (const auto& c : Cases) {
        ExpectPlays(c);
    }
}

TEST(AttributesTest, MuteAndRepeatKeepTheTiming) {
    const PlayCase Cases[] = {
        {Phrase + "composition Main { tracks { 0 { [mute] P; P; } } }", {"R R R R", "60 62 64 R"}},
        {Phrase + "composition Main { tracks { 0 { [repeat(2)] P; } } }",
         {"60 62 64 R 60 62 64 R"}},
        {"phrase P { C; } composition Main { tracks { 0 { [repeat(2)] [repeat(3)] P; "
         "[repeat(1)] P; } } }",
         {"60 60 60 60 60 60", "60"}},
        // The item's other attributes apply once, to every repetition.
        {"phrase P { C; } composition Main { tracks { 0 { [repeat(3)] [transpose(1)] P; } } }",
         {"61 61 61"}},
    };
    for (const auto& c : Cases) {
        ExpectPlays(c);
    }
}

TEST(AttributesTest, BadAttributesAreReportedAtTheirList) {
    const std::string p = "phrase P { C; G10; }\n";
    const std::pair<std::string, std::string> Cases[] = {
        {"composition Main { tracks { 0 { [transpose] P; } } }", "74 E 2:32 transpose|0|1"},
        {"composition Main { tracks { 0 { [transpose(1, 2)] P; } } }", "74 E 2:32 transpose|2|1"},
        {"composition Main { tracks { 0 { [transpose(x)] P; } } }", "75 E 2:32 transpose|1|int"},
        {"composition Main { tracks { 0 { [transpose(\"1\")] P; } } }",
         "75 E 2:32 transpose|1|int"},
        {"composition Main { tracks { 0 { [transpose(128)] P; } } }", "76 E 2:32 128"},
        {"composition Main { tracks { 0 { [transpose(-128)] P; } } }", "76 E 2:32 -128"},
        {"composition Main { tracks { 0 { [transpose(1)] P; } } }", "77 E 2:32 1|128"},
        {"[transpose(-61)] composition Main { tracks { 0 { P; } } }", "77 E 2:0 -61|-1"},
        {"composition Main { tracks { 0 { [velocity(0)] P; } } }", "78 E 2:32 0"},
        {"composition Main { tracks { 0 { [velocity(128)] P; } } }", "78 E 2:32 128"},
        {"composition Main { tracks { 0 { [velocity] P; } } }", "74 E 2:32 velocity|0|1"},
        // Each entry of a bracketed list is an attribute of its own.
        {"composition Main { tracks { 0 { [mute, velocity(0)] P; } } }", "78 E 2:32 0"},
        {"composition Main { tracks { 0 { [mute(1)] P; } } }", "74 E 2:32 mute|1|0"},
        {"composition Main { tracks { 0 { [repeat(0)] P; } } }", "79 E 2:32 0"},
        {"composition Main { tracks { 0 { [repeat(101)] P; } } }", "79 E 2:32 101"},
        {"composition Main { tracks { 0 { [repeat(x)] P; } } }", "75 E 2:32 repeat|1|int"},
        {"composition Main { tracks { [repeat(2)] 0 { P; } } }", "80 E 2:28 repeat"},
        {"composition Main { [repeat(2)] tracks { 0 { P; } } }", "80 E 2:19 repeat"},
        {"[repeat(2)] composition Main { }", "80 E 2:0 repeat"},
        {"composition Main { tracks { 0 { [crescendo] P; } } }", "56 E 2:32 crescendo"},
    };
    for (const auto& [composition, message] : Cases) {
        SCOPED_TRACE(composition);
        const Played result = Play(p + composition);
        EXPECT_FALSE(result.Succeeded);
        EXPECT_EQ(result.Messages, Strings{message});
    }
    // On a phrase or a statement inside it, too.
    for (const std::string& phrase :
         {std::string("[repeat(2)] phrase P { C; }"), std::string("phrase P { [repeat(2)] C; }")}) {
        SCOPED_TRACE(phrase);
        const Played result = Play(phrase + "\ncomposition Main { tracks { 0 { P; } } }");
        EXPECT_EQ(result.Messages.size(), 1u);
        EXPECT_EQ(result.Messages[0].rfind("80 E 1:", 0), 0u) << result.Messages[0];
    }
}

// A note that is out of range before the attribute is the note's own error, found later.
// Alike attributes in a row are applied by one processor, as often as they are written; one
// that differs, or a transposition in another list, is applied on its own. Alike attributes
// apart in one list share a processor and still apply in the list's order.
TEST(AttributesTest, AlikeAttributesInARowApplyAsOftenAsWritten) {
    const PlayCase Cases[] = {
        {"phrase P { C; } composition Main { tracks { 0 { [velocity(36)][velocity(36)] P; "
         "[velocity(36), velocity(36), velocity(127)] P; } } }",
         {"60v18", "60v32"}},
        {"phrase P { [transpose(1)] [transpose(1)] [transpose(-1), transpose(-1), transpose(-1)] "
         "C; } composition Main { tracks { 0 { P; } } }",
         {"59"}},
        {"phrase P { C; } composition Main { tracks { 0 { [repeat(2), repeat(2)][repeat(2)] P; "
         "} } }",
         {"60 60 60 60 60 60 60 60"}},
        {"phrase P { [mute, mute][mute] C; D; } composition Main { tracks { 0 { [mute, mute] P; "
         "} } }",
         {"R R"}},
        {"phrase P { C; } composition Main { tracks { 0 { [velocity(1), velocity(127), "
         "velocity(1), velocity(127)] P; } } }",
         {"60v2"}},
        {"phrase P { [transpose(60), transpose(-60), transpose(60), transpose(-60)] C; } "
         "composition Main { tracks { 0 { [repeat(2), mute, repeat(2)] P; } } }",
         {"R R R R"}},
        {"phrase P { [transpose(60), transpose(-60), transpose(60), transpose(-60)] C; } "
         "composition Main { tracks { 0 { P; } } }",
         {"60"}},
    };
    for (const auto& c : Cases) {
        ExpectPlays(c);
    }
    // The transposition that takes the note out of range is reported at its own list.
    const std::pair<std::string, std::string> Errors[] = {
        {"phrase P { [transpose(60)][transpose(60)] C; }", "77 E 1:26 60|180"},
        {"phrase P { [transpose(60), transpose(60)] C; }", "77 E 1:11 60|180"},
        {"phrase P { [transpose(30)] [transpose(30), transpose(30)] C; }", "77 E 1:27 30|150"},
    };
    for (const auto& [phrase, message] : Errors) {
        SCOPED_TRACE(phrase);
        const Played result = Play(phrase + "\ncomposition Main { tracks { 0 { P; } } }");
        EXPECT_FALSE(result.Succeeded);
        EXPECT_EQ(result.Messages, Strings{message});
    }
}

TEST(AttributesTest, NotesOutOfRangeAlreadyAreLeftToTheirOwnCheck) {
    const Played result = Play("phrase P { A10; } composition Main { tracks { 0 { "
                               "[transpose(-1)] P; [transpose(1)] P; } } }");
    EXPECT_TRUE(result.Succeeded);
    EXPECT_EQ(result.Items, (Strings{"128", "130"}));
}

// The items of a composition that the entry never plays are checked as every other, message
// for message, and counted, but what they play is left as it is: they take no copy.
TEST(AttributesTest, WhatTheEntryNeverPlaysIsCheckedButNotMade) {
    // X is never played; the items of Main and Y are the last three.
    const std::string source =
        "phrase P { C; { D; } [transpose(1)] E; }\n"
        "composition X { tracks { 0 { [transpose(2), repeat(2)] P; [mute] P; } } }\n"
        "composition Main { tracks { 0 { [transpose(-1)] P; } } insert Y; }\n"
        "composition Y { tracks { 0 { [velocity(36), repeat(2)] P; P; } } }\n";
    const Played all = Play(source);
    EXPECT_EQ(all.Items, (Strings{"62 64 67 62 64 67", "R R R", "59 61 64",
                                  "60v36 62v36 65v36 60v36 62v36 65v36", "60 62 65"}));
    const Played fromMain = Play(source, "Main");
    EXPECT_TRUE(fromMain.Succeeded);
    EXPECT_EQ(Strings(fromMain.Items.begin() + 2, fromMain.Items.end()),
              Strings(all.Items.begin() + 2, all.Items.end()));
    EXPECT_LT(fromMain.Blocks, all.Blocks);
    // From an entry that is not there nothing is played, and everything is still checked.
    const std::string bad = "phrase P { C; { G9; } }\n"
                            "composition X { tracks { 0 { [velocity(99)] P; } } }\n"
                            "composition Y { tracks { 0 { [transpose(20)] P; } } }\n"
                            "composition Main { tracks { 0 { P; } } }\n";
    for (const auto* entry : {"Main", "X", "None"}) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(Play(bad, std::string(entry)).Messages, (Strings{"77 E 3:29 20|135"}));
    }
}

// Private copies count against the event limit like every other block element, also the copy
// the last item that needs one does without, in the IR processor too.
TEST(AttributesTest, PrivateCopiesStopAtTheEventLimit) {
    // The root block holds a reference and the closing rest, the nested block a note and
    // its closing rest: four elements, and four more for each item's private copy. The IR
    // processor counts the elements each item plays once more.
    const std::string phrase = "phrase P { { C; } } composition M { tracks { 0 { ";
    struct LimitCase {
        std::string Items;
        std::uint64_t Limit;
        // The blocks the copies add and the elements counted for the copy not made, or the
        // stage that stops: 'G' for the copies, 'P' for the processor.
        std::size_t Copies;
        std::uint64_t Uncopied;
        char Stops;
    };
    const LimitCase cases[] = {
        {"[mute] P;", 10, 0, 4, 0},
        {"[mute] P;", 9, 0, 4, 'P'},
        {"[mute] P;", 7, 0, 0, 'G'},
        {"[mute] P; [mute] P;", 16, 2, 4, 0},
        {"[mute] P; [mute] P;", 15, 2, 4, 'P'},
        {"[mute] P; [mute] P;", 11, 0, 0, 'G'},
        {"[mute] P; P;", 16, 2, 0, 0},
        {"P; [mute] P;", 12, 2, 0, 0},
        {"P; [mute] P;", 11, 2, 0, 'P'},
    };
    // A composition nothing plays makes no copy, and stops where one that is played would.
    for (const bool played : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Items + " " + std::to_string(c.Limit) + (played ? "" : " unplayed"));
            IR::Module module = *Convert(phrase + c.Items + " } } }").IR;
            const std::size_t blocks = module.Blocks.size();
            const std::string tooMany = "69 E 0:0 " + std::to_string(c.Limit);
            const std::vector<bool> compositions{played};
            std::uint64_t uncopied = 0;
            try {
                uncopied = IR::GivePrivateBlocks(module, c.Limit, compositions);
            } catch (const Exceptions::MessageException& e) {
                EXPECT_EQ(c.Stops, 'G');
                EXPECT_EQ(RenderMessage(e.GetItem()), tooMany);
                continue;
            }
            EXPECT_NE(c.Stops, 'G');
            EXPECT_EQ(module.Blocks.size(), blocks + (played ? c.Copies : 0));
            EXPECT_EQ(uncopied, played ? c.Uncopied : c.Uncopied + 4 * c.Copies / 2);
            Strings messages;
            IR::IRProcessor processor(
                std::move(module),
                [&messages](const Message::MessageItem& item) {
                    messages.push_back(RenderMessage(item));
                    return true;
                },
                IR::StandardAttributes("song.txt"), c.Limit, uncopied, compositions);
            EXPECT_EQ(processor.Process(), c.Stops == 0);
            EXPECT_EQ(messages, c.Stops == 0 ? Strings{} : Strings{tooMany});
            if (!played && c.Stops == 0) {
                EXPECT_EQ(processor.GetIR().Blocks.size(), blocks);
            }
        }
    }
}

} // namespace
} // namespace TONARC::Testing
