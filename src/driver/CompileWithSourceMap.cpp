#include "CompileWithSourceMap.h"

#include "Pipeline.h"
#include "ir_to_midi/IR2MIDICompiler.h"
#include "midi_writer/MIDIWriter.h"

#include <exception>
#include <utility>

namespace TONARC::Driver {

std::optional<Compilation> CompileWithSourceMap(const std::string& inputName,
                                                const std::string& sourceText,
                                                const std::string& entryPoint,
                                                Message::MessageCallback callback) {
    return Pipeline::RunStages(inputName, callback, [&]() -> std::optional<Compilation> {
        Compilation result;
        result.Map.SourceName = inputName;
        std::optional<IR::Module> ir =
            Pipeline::BuildIR(inputName, sourceText, callback, &result.Map, entryPoint);
        if (!ir) {
            return std::nullopt;
        }
        IR2MIDI::IR2MIDICompiler compiler(std::move(*ir), callback);
        // Its messages go straight to the callback: an invalid command in a composition inserted
        // millions of times is reported as often, and none of them is kept here.
        compiler.KeepMessages(false);
        compiler.RecordOrigins();
        if (!compiler.Compile(entryPoint) || compiler.HasErrors()) {
            return std::nullopt;
        }
        result.Bytes = MIDIWriter::WriteMIDI(compiler.GetMIDI());
        result.MIDI = std::move(compiler.GetMIDI());
        result.Map.Origins = compiler.GetOrigins();
        return result;
    });
}

} // namespace TONARC::Driver
