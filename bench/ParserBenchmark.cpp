// Parses songs of about 1 MB and 10 MB of typical note text and reports bytes per second.

#include "SongGenerator.h"
#include "memory/HugePages.h"
#include "parser/ModuleParser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using TONARC::Bench::MakeSong;

void ParseSong(benchmark::State& state) {
    std::size_t items = 0;
    const std::string song = MakeSong(static_cast<std::size_t>(state.range(0)) << 20, items);
    // The heap set up as tonarc sets it up for a source of this size.
    TONARC::Memory::PrepareHeap(song.size() * 8);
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

// As the compiler parses: each phrase is handed over as soon as it is parsed and then freed,
// so the tree of the whole song never exists at once.
void ParseSongPhraseByPhrase(benchmark::State& state) {
    std::size_t items = 0;
    const std::string song = MakeSong(static_cast<std::size_t>(state.range(0)) << 20, items);
    // The heap set up as tonarc sets it up for a source of this size.
    TONARC::Memory::PrepareHeap(song.size() * 8);
    std::size_t phrases = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto parser = std::make_unique<TONARC::Parser::ModuleParser>(
            "song.txt", song, TONARC::Message::MessageCallback{});
        parser->SetPhraseSink([&phrases](TONARC::AST::Phrase&& phrase) {
            phrases += phrase.Block.Block.Sequences.size() != 0;
        });
        state.ResumeTiming();
        if (!parser->Parse()) {
            state.SkipWithError("the generated song did not parse");
            break;
        }
        state.PauseTiming();
        parser.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(phrases);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * song.size()));
    state.counters["notes/s"] = benchmark::Counter(static_cast<double>(items),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(ParseSongPhraseByPhrase)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseSong)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
