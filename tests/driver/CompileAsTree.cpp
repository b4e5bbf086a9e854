/*
 * Takes a source text through parsing, conversion to IR, attribute processing and MIDI conversion,
 * each stage starting only when the one before has finished with the whole module. A single
 * callback gathers the messages of all stages in the order they are reported. A failing stage ends
 * the run with Bytes empty and the messages so far kept.
 */
#include "CompileAsTree.h"

#include "ast_to_ir/AST2IRCompiler.h"
#include "ast_to_ir/ProcessAttributes.h"
#include "ir_to_midi/IR2MIDICompiler.h"
#include "midi_writer/MIDIWriter.h"
#include "parser/ModuleParser.h"

#include <utility>

namespace TONARC::Driver::Testing {

CompileOutcome CompileAsTree(const std::string& name, const std::string& source) {
    CompileOutcome outcome;
    // Returns true after each message; the callback holds a reference to outcome, so it must not
    // outlive this call.
    const Message::MessageCallback record = [&outcome](const Message::MessageItem& item) {
        outcome.Messages.push_back(item);
        return true;
    };
    Parser::ModuleParser parser(name, source, record);
    if (!parser.Parse() || parser.HasErrors()) {
        return outcome;
    }
    AST2IR::AST2IRCompiler converter(record);
    if (!converter.Compile(*parser.GetModule()) || converter.HasErrors()) {
        return outcome;
    }
    std::optional<IR::Module> processed =
        IR::ProcessAttributes(std::move(*converter.GetIR()), record);
    if (!processed) {
        return outcome;
    }
    IR2MIDI::IR2MIDICompiler compiler(std::move(*processed), record);
    if (compiler.Compile("Main") && !compiler.HasErrors()) {
        outcome.Bytes = MIDIWriter::WriteMIDI(compiler.GetMIDI());
    }
    return outcome;
}

std::string MessagesText(const std::vector<Message::MessageItem>& messages) {
    std::string text;
    for (const auto& m : messages) {
        text += std::to_string(static_cast<int>(m.Kind)) + " " +
                std::to_string(static_cast<int>(m.ID)) + " " + m.Name + " " +
                std::to_string(m.Location.Line) + ":" + std::to_string(m.Location.Column);
        for (const auto& arg : m.Args) {
            text += " '" + arg + "'";
        }
        text += "\n";
    }
    return text;
}

} // namespace TONARC::Driver::Testing
