#include "Compile.h"

#include "Pipeline.h"
#include "ir_to_midi/IR2MIDICompiler.h"
#include "memory/HugePages.h"
#include "midi_writer/MIDIWriter.h"

#include <exception>
#include <utility>
#include <vector>

namespace TONARC::Driver {

namespace {

std::optional<std::vector<std::uint8_t>> BuildMIDI(IR::Module module, const std::string& entryPoint,
                                                   const Message::MessageCallback& callback) {
    IR2MIDI::IR2MIDICompiler compiler(std::move(module), callback);
    // Its messages go straight to the callback: an invalid command in a composition inserted
    // millions of times is reported as often, and none of them is kept here.
    compiler.KeepMessages(false);
    if (!compiler.Compile(entryPoint) || compiler.HasErrors()) {
        return std::nullopt;
    }
    return MIDIWriter::WriteMIDI(compiler.GetMIDI());
}

} // namespace

std::optional<std::vector<std::uint8_t>> Compile(const std::string& inputName,
                                                 std::string sourceText,
                                                 const std::string& entryPoint,
                                                 Message::MessageCallback callback) {
    return Pipeline::RunStages(
        inputName, callback, [&]() -> std::optional<std::vector<std::uint8_t>> {
            // A compilation holds about eight bytes for every byte of its source at its peak.
            Memory::PrepareHeap(sourceText.size() * 8);
            std::optional<IR::Module> ir =
                Pipeline::BuildIR(inputName, std::move(sourceText), callback, nullptr, entryPoint);
            if (!ir) {
                return std::nullopt;
            }
            return BuildMIDI(std::move(*ir), entryPoint, callback);
        });
}

} // namespace TONARC::Driver
