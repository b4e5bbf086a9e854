#pragma once

#include <cstdint>

namespace TONARC::MIDI {

/// A pitch as a semitone offset inside an octave and an octave; the key is Name + 12 * Octave.
struct NoteNumber {
    std::int32_t Name = 0;
    std::int32_t Octave = 0;

    NoteNumber() = default;
    NoteNumber(std::int32_t name, std::int32_t octave) : Name(name), Octave(octave) {}
    /// From an upper-case letter A to G, a semitone offset and an octave; throws
    /// InvalidArgumentException for any other letter.
    NoteNumber(char letter, std::int32_t offset, std::int32_t octave);

    std::int32_t Key() const { return Name + 12 * Octave; }
};

inline bool operator==(const NoteNumber& a, const NoteNumber& b) {
    return a.Name == b.Name && a.Octave == b.Octave;
}

} // namespace TONARC::MIDI
