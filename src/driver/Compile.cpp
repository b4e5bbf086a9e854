#include "Compile.h"

#include "ast_to_ir/AST2IRCompiler.h"
#include "ast_to_ir/IRProcessor.h"
#include "ir_to_midi/IR2MIDICompiler.h"
#include "midi_writer/MIDIWriter.h"
#include "parser/ModuleParser.h"

#include <exception>
#include <utility>

namespace TONARC::Driver {

namespace {

// The syntax tree and the parser's copy of the source are freed when this returns: only the
// IR goes on.
std::optional<IR::Module> BuildIR(const std::string& inputName, const std::string& sourceText,
                                  const Message::MessageCallback& callback) {
    Parser::ModuleParser parser(inputName, sourceText, callback);
    if (!parser.Parse() || parser.HasErrors()) {
        return std::nullopt;
    }
    AST2IR::AST2IRCompiler compiler(callback);
    if (!compiler.Compile(parser.GetModule().value()) || compiler.HasErrors()) {
        return std::nullopt;
    }
    return std::move(compiler.GetIR().value());
}

std::optional<IR::Module> ProcessIR(IR::Module module, const Message::MessageCallback& callback) {
    IR::IRProcessor processor(std::move(module), callback);
    if (!processor.Process() || processor.HasErrors()) {
        return std::nullopt;
    }
    return std::move(processor.GetIR());
}

std::optional<std::vector<std::uint8_t>> BuildMIDI(IR::Module module, const std::string& entryPoint,
                                                   const Message::MessageCallback& callback) {
    IR2MIDI::IR2MIDICompiler compiler(std::move(module), callback);
    if (!compiler.Compile(entryPoint) || compiler.HasErrors()) {
        return std::nullopt;
    }
    return MIDIWriter::WriteMIDI(compiler.GetMIDI());
}

} // namespace

std::optional<std::vector<std::uint8_t>> Compile(const std::string& inputName,
                                                 const std::string& sourceText,
                                                 const std::string& entryPoint,
                                                 Message::MessageCallback callback) {
    try {
        std::optional<IR::Module> ir = BuildIR(inputName, sourceText, callback);
        if (!ir) {
            return std::nullopt;
        }
        std::optional<IR::Module> processed = ProcessIR(std::move(*ir), callback);
        ir.reset();
        if (!processed) {
            return std::nullopt;
        }
        return BuildMIDI(std::move(*processed), entryPoint, callback);
    } catch (const std::exception& e) {
        if (callback) {
            callback({Message::MessageKind::FatalError,
                      Message::MessageID::InternalCompilerError,
                      inputName,
                      {0, 0},
                      {e.what()}});
        }
        return std::nullopt;
    }
}

} // namespace TONARC::Driver
