/*
 * Generates repeatable song text for the benchmarks. Whole phrases are appended until the
 * requested size is reached, then one composition plays them all in order on track 0. The caller
 * also gets the number of notes and rests written, to turn times into rates.
 */
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace TONARC::Bench {

// A melody in the usual shape: phrases of up to 1000 items, statements of 16, lengths and
// octaves written only where they change, a few rests, marks and accidentals.
inline std::string MakeSong(std::size_t targetBytes, std::size_t& items) {
    // The seed is fixed and the raw draws are used without a distribution, so the text is the same
    // on every run.
    std::mt19937 random(12345);
    const char* letters[] = {"C", "D", "E", "F", "G", "A", "B", "Cs", "Ef", "Fs", "Gs", "Bf"};
    const char* lengths[] = {"/4", "/8", "/16", "/2", "/4.", "/8.", "/(4 8)", "/4.3"};
    std::string text = "// generated song\n\n";
    std::size_t phrase = 0;
    items = 0;
    while (text.size() < targetBytes) {
        text += "phrase P" + std::to_string(phrase++) + "\n{\n";
        int octave = 4;
        // Integer division gives 62 statements, so a phrase holds 62 * 16 = 992 items.
        for (int statement = 0; statement < 1000 / 16; ++statement) {
            text += "    ";
            for (int i = 0; i < 16; ++i, ++items) {
                // One draw settles the whole item. For r = 7 the letter is Cs, the octave 3, the
                // length /4 and the mark ^, giving "Cs3/4^"; r = 50 is a rest and gives "R/4".
                const unsigned r = random();
                const bool rest = r % 25 == 0;
                text += rest ? "R" : letters[r % 12];
                if (!rest && r % 7 == 0) {
                    octave = 3 + static_cast<int>((r >> 8) % 3);
                    text += std::to_string(octave);
                }
                if ((r >> 4) % 3 == 0) {
                    text += lengths[(r >> 12) % 8];
                }
                if (!rest && (r >> 16) % 11 == 0) {
                    text += (r >> 20) % 2 ? "!" : "^";
                }
                text += i == 15 ? ";\n" : " ";
            }
        }
        text += "}\n\n";
    }
    text += "composition Main\n{\n    tempo 120;\n    tracks\n    {\n        0\n        {\n";
    for (std::size_t i = 0; i < phrase; ++i) {
        text += "            P" + std::to_string(i) + ";\n";
    }
    text += "        }\n    }\n}\n";
    return text;
}

} // namespace TONARC::Bench
