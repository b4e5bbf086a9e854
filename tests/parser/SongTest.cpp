/*
 * Parses whole songs from the test data and checks the resulting trees. One test counts the notes
 * of a song and requires two differently laid out variants to render to the same text; the other
 * compares the full rendering of a second song with a fixed string. The counting functions walk
 * from the module through its phrases to their note sequences.
 */
#include "ParseResult.h"

#include <gtest/gtest.h>

#include <variant>

namespace TONARC::Parser::Test {
namespace {

// Declared ahead because the two overloads call each other: a sequence holds items, and an item
// can hold sequences again.
std::size_t CountNoteItems(const AST::NoteSequence& s);

std::size_t CountNoteItems(const AST::NoteSequenceItem& item) {
    if (std::holds_alternative<AST::NoteAndDuration>(item)) {
        return 1;
    }
    const auto* group = std::get_if<AST::ParallelNoteSequences>(&item);
    std::size_t count = 0;
    // An item that is neither a note nor a group gets an empty list here and counts as 0. The
    // conditional yields a temporary, which the range-for keeps alive for the whole loop.
    for (const auto& s : group ? group->Sequences : AST::NodeVector<AST::NoteSequence>{}) {
        count += CountNoteItems(s);
    }
    return count;
}

std::size_t CountNoteItems(const AST::NoteSequence& s) {
    std::size_t count = 0;
    for (const auto& item : s.Notes) {
        count += CountNoteItems(item);
    }
    return count;
}

std::size_t CountNoteItems(const AST::Module& module) {
    std::size_t count = 0;
    for (const auto& phrase : module.Phrases) {
        for (const auto& element : phrase.Block.Block.Sequences) {
            // Only statements directly in the phrase's block are counted; notes in nested blocks
            // add nothing.
            if (const auto* s = std::get_if<AST::NoteSequenceStatement>(&element)) {
                count += CountNoteItems(*s->NoteSequence);
            }
        }
    }
    return count;
}

TEST(SongTest, CommentsAndLineBreaksDoNotChangeTheTree) {
    const auto song = ParseSource(ReadFixture("song-200.txt"));
    ASSERT_TRUE(song.Succeeded) << song.MessageText();
    EXPECT_EQ(CountNoteItems(*song.Module), 200u);
    // The first 52 characters end right after the ninth item, "F/2 ".
    EXPECT_EQ(song.Text().substr(0, 52), "phrase P0{R/8 Ef/2 D/8 B4 Gs/4^ Bf/8! Gs/2 G/16 F/2 ");
    for (const char* variant : {"song-200-comments.txt", "song-200-oneline.txt"}) {
        SCOPED_TRACE(variant);
        const auto other = ParseSource(ReadFixture(variant));
        ASSERT_TRUE(other.Succeeded) << other.MessageText();
        // The rendered text holds no source positions, so notes that moved to other lines or
        // columns still compare equal.
        EXPECT_EQ(other.Text(), song.Text());
    }
}

TEST(SongTest, ParsesAWholeSong) {
    const auto result = ParseSource(ReadFixture("waltz.txt"), "waltz.txt");
    ASSERT_TRUE(result.Succeeded) << result.MessageText();
    EXPECT_EQ(
        result.Text(),
        "[velocity(80)]phrase Melody{E5/4 G/4. F/8; E/2 D/4; [crescendo(from=60,to=90)]C/4 E G; "
        "3*(A/8 G/8) F/4; G/2.!^; {R/4 Bf4/4 C5/(2 8) R/8;} 2%D/16 E~&C4/4;} "
        "phrase Chords{[gate(90)]C4/4&E/4&G/4 R/2; (F3/4&A&C4) (G3/2&B&D4);} "
        "phrase Bass{C3/2. G2/2.;} "
        "composition Main{tempo 168; volume 0,100; program 1,\"Acoustic Grand Piano\"; "
        "panpot 2,-20; [transpose(-12)]tracks{0{Melody; Melody;} 1{Chords; [repeat(2)]Chords;} "
        "2{Bass; Bass;}}}");
}

} // namespace
} // namespace TONARC::Parser::Test
