#include "Pipeline.h"

#include "ast_to_ir/AST2IRCompiler.h"
#include "ast_to_ir/ProcessAttributes.h"
#include "parser/ModuleParser.h"

#include <utility>
#include <vector>

namespace TONARC::Driver::Pipeline {

// Each phrase is converted as soon as it has been parsed and its notes are freed then, so the
// syntax tree of a whole large song never exists at once. What the conversion reports is held
// back until the text has parsed: a text that does not parse reports only what the parser
// found, and a text that does reports the conversion's messages in their order, as if the
// conversion had started after the parse.
std::optional<IR::Module> BuildIR(const std::string& inputName, std::string sourceText,
                                  const Message::MessageCallback& callback,
                                  SourceMapping::SourceMap* map) {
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
    std::optional<AST::Module> module;
    {
        Parser::ModuleParser parser(inputName, std::move(sourceText), callback);
        parser.SetPlainNotesAsText(true);
        // The compositions are converted as they are read: only their names and positions
        // stay in the module, for the source map.
        parser.SetCompositionSink(&compiler.StreamCompositions());
        parser.SetPhraseSink([&compiler, map](AST::Phrase&& phrase) {
            if (map != nullptr) {
                map->Phrases.push_back({phrase.Name, phrase.Block.Location, phrase.End});
            }
            compiler.ConvertPhrase(phrase);
        });
        if (!parser.Parse() || parser.HasErrors()) {
            return std::nullopt;
        }
        module = std::move(parser.GetModule());
    }
    // What the compositions' conversion waited for, the phrases defined after their items, is
    // settled once all phrases are known.
    holding = false;
    for (const auto& item : held) {
        if (callback) {
            callback(item);
        }
    }
    if (map != nullptr) {
        for (const auto& composition : module->Compositions) {
            map->Compositions.push_back({composition.Name, composition.Location, composition.End});
        }
    }
    if (!compiler.Finish(std::move(module.value())) || compiler.HasErrors()) {
        return std::nullopt;
    }
    module.reset();
    return IR::ProcessAttributes(std::move(compiler.GetIR().value()), callback);
}

void ReportEscapedException(const std::string& inputName, const std::exception& e,
                            const Message::MessageCallback& callback) {
    if (callback) {
        callback({Message::MessageKind::FatalError,
                  Message::MessageID::InternalCompilerError,
                  inputName,
                  {0, 0},
                  {e.what()}});
    }
}

} // namespace TONARC::Driver::Pipeline
