// Parses songs of about 1 MB and 10 MB of typical note text and reports bytes per second.

#include "parser/ModuleParser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

// A melody in the usual shape: phrases of up to 1000 items, statements of 16, lengths and
// octaves written only where they change, a few rests, marks and accidentals.
std::string MakeSong(std::size_t targetBytes, std::size_t& items) {
    std::mt19937 random(12345);
    const char* letters[] = {"C", "D", "E", "F", "G", "A", "B", "Cs", "Ef", "Fs", "Gs", "Bf"};
    const char* lengths[] = {"/4", "/8", "/16", "/2", "/4.", "/8.", "/(4 8)", "/4.3"};
    std::string text = "// generated song\n\n";
    std::size_t phrase = 0;
    items = 0;
    while (text.size() < targetBytes) {
        text += "phrase P" + std::to_string(phrase++) + "\n{\n";
        int octave = 4;
        for (int statement = 0; statement < 1000 / 16; ++statement) {
            text += "    ";
            for (int i = 0; i < 16; ++i, ++items) {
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

void ParseSong(benchmark::State& state) {
    std::size_t items = 0;
    const std::string song = MakeSong(static_cast<std::size_t>(state.range(0)) << 20, items);
    // One untimed parse first, so that every timed one runs on memory the process already has.
    TONARC::Parser::ModuleParser(std::string("warm-up.txt"), song,
                                 TONARC::Message::MessageCallback{})
        .Parse();
    for (auto _ : state) {
        // Copying the text in and destroying the tree are not timed.
        state.PauseTiming();
        auto parser = std::make_unique<TONARC::Parser::ModuleParser>(
            "song.txt", song, TONARC::Message::MessageCallback{});
        state.ResumeTiming();
        if (!parser->Parse()) {
            state.SkipWithError("the generated song did not parse");
            break;
        }
        benchmark::DoNotOptimize(parser->GetModule()->Phrases.data());
        state.PauseTiming();
        parser.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * song.size()));
    state.counters["notes/s"] = benchmark::Counter(static_cast<double>(items),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(ParseSong)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
