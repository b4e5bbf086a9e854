/*
 * Checks how a letter, an offset and an octave become a key, which letters are refused, and what a
 * default file and event contain.
 */
#include "midi/NoteNumber.h"
#include "diagnostics/Exceptions.h"
#include "midi/MIDIEvent.h"

#include <gtest/gtest.h>

namespace {

using TONARC::Exceptions::InvalidArgumentException;
using TONARC::MIDI::NoteNumber;

TEST(NoteNumberTest, LettersOffsetsAndOctavesGiveKeys) {
    struct Case {
        char Letter;
        int Offset;
        int Octave;
        int Name;
        int Key;
    };
    // Name is the letter's semitone plus the offset and is not folded into 0 to 11: 'B' with
    // offset 2 in octave 4 gives 13, and 13 + 12 * 4 = 61. Keys outside 0 to 127, such as 129 and
    // -1, are accepted at this stage.
    const Case cases[] = {
        {'C', 0, 5, 0, 60},   {'D', 0, 5, 2, 62},   {'E', 0, 5, 4, 64},  {'F', 0, 5, 5, 65},
        {'G', 0, 5, 7, 67},   {'A', 0, 5, 9, 69},   {'B', 0, 5, 11, 71}, {'B', -1, 4, 10, 58},
        {'A', 0, 10, 9, 129}, {'C', -1, 0, -1, -1}, {'B', 2, 4, 13, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.Letter) + " " + std::to_string(c.Offset));
        NoteNumber n(c.Letter, c.Offset, c.Octave);
        EXPECT_EQ(n.Name, c.Name);
        EXPECT_EQ(n.Octave, c.Octave);
        EXPECT_EQ(n.Key(), c.Key);
    }
    EXPECT_EQ(NoteNumber(12, 4).Key(), NoteNumber(0, 5).Key());
}

TEST(NoteNumberTest, OnlyUpperCaseLettersAToGAreNames) {
    for (char letter : {'H', 'c', 'a', 'R', '\0'}) {
        try {
            NoteNumber n(letter, 0, 5);
            // Records the failure without leaving the loop, so the remaining letters are still
            // tried.
            ADD_FAILURE() << "accepted " << letter;
        } catch (const InvalidArgumentException& e) {
            EXPECT_STREQ(e.what(), "TONARC::MIDI::NoteNumber::NoteNumber: invalid name");
        }
    }
}

TEST(MIDIFileTest, DefaultsAreFormatOneAtDivision960WithoutTracks) {
    TONARC::MIDI::MIDIFile file;
    EXPECT_EQ(file.Format, 1);
    EXPECT_EQ(file.Division, 960);
    EXPECT_TRUE(file.Tracks.empty());
    TONARC::MIDI::MIDIEvent event;
    // A default-constructed variant holds its first alternative.
    EXPECT_EQ(event.index(), 0u);
}

} // namespace
