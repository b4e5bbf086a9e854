// Times each stage of the compiler on a generated song of about 5 MB (10^6 notes), as the
// program runs them: phrases converted while the text is parsed, then the IR processor, the
// MIDI compiler and the file writer.

#include "SongGenerator.h"
#include "ast_to_ir/AST2IRCompiler.h"
#include "ast_to_ir/IRProcessor.h"
#include "ir_to_midi/IR2MIDICompiler.h"
#include "memory/HugePages.h"
#include "midi_writer/MIDIWriter.h"
#include "parser/ModuleParser.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using namespace TONARC;

// MakeSong sets Items to the number of notes and rests in Text; the notes/s rates are worked out
// from it.
struct Song {
    std::string Text;
    std::size_t Items = 0;
};

// Built on the first call and kept until the process ends, so the benchmarks share one text and
// the heap is prepared once, before that text is first parsed.
const Song& TheSong() {
    static const Song song = [] {
        Song s;
        s.Text = Bench::MakeSong(5u << 20, s.Items);
        // The heap set up as tonarc sets it up for a source of this size.
        Memory::PrepareHeap(s.Text.size() * 8);
        return s;
    }();
    return song;
}

// Start must come before Parse, because the sink calls ConvertPhrase during the parse and that
// needs the module Start creates. Finish then converts the compositions. The compiler is declared
// before the parser so that it outlives the sink's reference to it.
IR::Module ParseAndConvert(const std::string& text) {
    AST2IR::AST2IRCompiler compiler{Message::MessageCallback{}};
    compiler.Start("song.txt");
    Parser::ModuleParser parser("song.txt", text, Message::MessageCallback{});
    parser.SetPhraseSink([&compiler](AST::Phrase&& phrase) { compiler.ConvertPhrase(phrase); });
    if (!parser.Parse() || !compiler.Finish(*parser.GetModule())) {
        throw std::runtime_error("the generated song did not compile");
    }
    return std::move(*compiler.GetIR());
}

// Takes the module by value and consumes it, so a caller that needs its own again must pass a
// copy.
IR::Module Process(IR::Module module) {
    IR::IRProcessor processor(std::move(module), Message::MessageCallback{});
    processor.Process();
    return std::move(processor.GetIR());
}

void Report(benchmark::State& state) {
    // This kind of counter is multiplied by the iterations and divided by the elapsed time:
    // 1,000,000 items over 10 iterations in 2 s give 5,000,000 notes/s.
    state.counters["notes/s"] = benchmark::Counter(static_cast<double>(TheSong().Items),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void ParseAndConvertPhrases(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseAndConvert(TheSong().Text).Blocks.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TheSong().Text.size()));
    Report(state);
}

void ProcessIR(benchmark::State& state) {
    const IR::Module converted = ParseAndConvert(TheSong().Text);
    for (auto _ : state) {
        state.PauseTiming();
        // Process uses up its argument, so each iteration gets a fresh copy, made while the clock
        // is stopped.
        IR::Module copy = converted;
        state.ResumeTiming();
        benchmark::DoNotOptimize(Process(std::move(copy)).Blocks.size());
    }
    Report(state);
}

void CompileMIDI(benchmark::State& state) {
    const IR::Module processed = Process(ParseAndConvert(TheSong().Text));
    for (auto _ : state) {
        state.PauseTiming();
        auto compiler =
            std::make_unique<IR2MIDI::IR2MIDICompiler>(processed, Message::MessageCallback{});
        state.ResumeTiming();
        compiler->Compile("Main");
        benchmark::DoNotOptimize(compiler->GetMIDI().Tracks.size());
        state.PauseTiming();
        // Destroyed by hand while the clock is stopped; a plain local would be destroyed at the
        // end of the loop body, after ResumeTiming.
        compiler.reset();
        state.ResumeTiming();
    }
    Report(state);
}

void WriteFile(benchmark::State& state) {
    IR2MIDI::IR2MIDICompiler compiler(Process(ParseAndConvert(TheSong().Text)),
                                      Message::MessageCallback{});
    // Compiled once before the loop, so that only WriteMIDI is timed. The name must match the
    // composition MakeSong writes.
    compiler.Compile("Main");
    for (auto _ : state) {
        benchmark::DoNotOptimize(MIDIWriter::WriteMIDI(compiler.GetMIDI()).size());
    }
    Report(state);
}

} // namespace

BENCHMARK(ParseAndConvertPhrases)->Unit(benchmark::kMillisecond);
BENCHMARK(ProcessIR)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileMIDI)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteFile)->Unit(benchmark::kMillisecond);
