/*
 * Builds a pitch from a note letter, taken as semitones above C, plus an offset.
 */
#include "NoteNumber.h"

#include "diagnostics/Exceptions.h"

namespace TONARC::MIDI {

namespace {

std::int32_t LetterValue(char letter) {
    switch (letter) {
    case 'C':
        return 0;
    case 'D':
        return 2;
    case 'E':
        return 4;
    case 'F':
        return 5;
    case 'G':
        return 7;
    case 'A':
        return 9;
    case 'B':
        return 11;
    default:
        throw Exceptions::InvalidArgumentException(
            "TONARC::MIDI::NoteNumber::NoteNumber: invalid name");
    }
}

} // namespace

// The sum is not wrapped into the octave: 'C' with offset -1 keeps its octave and gets name -1.
NoteNumber::NoteNumber(char letter, std::int32_t offset, std::int32_t octave)
    : Name(LetterValue(letter) + offset), Octave(octave) {}

} // namespace TONARC::MIDI
