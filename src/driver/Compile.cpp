#include "Compile.h"

#include "ast_to_ir/AST2IRCompiler.h"
#include "ast_to_ir/ProcessAttributes.h"
#include "ir_to_midi/IR2MIDICompiler.h"
#include "midi_writer/MIDIWriter.h"
#include "parser/ModuleParser.h"

#include <exception>
#include <new>
#include <utility>
#include <vector>

namespace TONARC::Driver {

namespace {

// Each phrase is converted as soon as it has been parsed and its notes are freed then, so the
// syntax tree of a whole large song never exists at once. What the conversion reports is held
// back until the text has parsed: a text that does not parse reports only what the parser
// found, and a text that does reports the conversion's messages in their order, as if the
// conversion had started after the parse.
std::optional<IR::Module> BuildIR(const std::string& inputName, const std::string& sourceText,
                                  const Message::MessageCallback& callback) {
    std::vector<Message::MessageItem> held;
    bool holding = true;
    AST2IR::AST2IRCompiler compiler([&](const Message::MessageItem& item) {
        if (holding) {
            held.push_back(item);
        } else if (callback) {
            callback(item);
        }
        return true;
    });
    compiler.Start(inputName);
    Parser::ModuleParser parser(inputName, sourceText, callback);
    parser.SetPhraseSink([&compiler](AST::Phrase&& phrase) { compiler.ConvertPhrase(phrase); });
    if (!parser.Parse() || parser.HasErrors()) {
        return std::nullopt;
    }
    holding = false;
    for (const auto& item : held) {
        if (callback) {
            callback(item);
        }
    }
    if (!compiler.Finish(parser.GetModule().value()) || compiler.HasErrors()) {
        return std::nullopt;
    }
    return std::move(compiler.GetIR().value());
}

std::optional<IR::Module> ProcessIR(IR::Module module, const Message::MessageCallback& callback) {
    return IR::ProcessAttributes(std::move(module), callback);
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
    } catch (const std::bad_alloc&) {
        // Out of memory is a failure of the environment, which the front end reports.
        throw;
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
