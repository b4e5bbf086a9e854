#include "Pipeline.h"

#include "ast_to_ir/AST2IRCompiler.h"
#include "ast_to_ir/ProcessAttributes.h"
#include "parser/ModuleParser.h"
#include "syntax_tree/ICompositionSink.h"

#include <utility>
#include <vector>

namespace TONARC::Driver::Pipeline {

namespace {

// Hands every part of a composition on, and notes where each composition is for the source
// map, when one is made.
class RangeRecorder : public AST::ICompositionSink {
  public:
    RangeRecorder(AST::ICompositionSink& target,
                  std::vector<SourceMapping::DefinitionRange>* ranges)
        : Target(target), Ranges(ranges) {}

    void BeginComposition(const AST::Composition& c) override { Target.BeginComposition(c); }
    void BeginCommand(const AST::Command& command) override { Target.BeginCommand(command); }
    void AddCommandArgument(AST::Literal&& argument) override {
        Target.AddCommandArgument(std::move(argument));
    }
    void EndCommand() override { Target.EndCommand(); }
    void BeginTrackList(const AST::TrackListBlock& list) override { Target.BeginTrackList(list); }
    void BeginTrack(const AST::TrackBlock& track) override { Target.BeginTrack(track); }
    void AddTrackItem(AST::TrackItem&& item) override { Target.AddTrackItem(std::move(item)); }
    void EndTrack() override { Target.EndTrack(); }
    void EndTrackList() override { Target.EndTrackList(); }
    void EndComposition(const AST::Composition& c) override {
        if (Ranges != nullptr) {
            Ranges->push_back({c.Name, c.Location, c.End});
        }
        Target.EndComposition(c);
    }

  private:
    AST::ICompositionSink& Target;
    std::vector<SourceMapping::DefinitionRange>* Ranges;
};

} // namespace

// Each phrase is converted as soon as it has been parsed and its notes are freed then, so the
// syntax tree of a whole large song never exists at once. What the conversion reports is held
// back until the text has parsed: a text that does not parse reports only what the parser
// found, and a text that does reports the conversion's messages in their order, as if the
// conversion had started after the parse.
std::optional<IR::Module> BuildIR(const std::string& inputName, std::string sourceText,
                                  const Message::MessageCallback& callback,
                                  SourceMapping::SourceMap* map,
                                  const std::optional<std::string>& entry) {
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
    std::vector<SourceMapping::DefinitionRange> ranges;
    RangeRecorder compositions(compiler.StreamCompositions(), map != nullptr ? &ranges : nullptr);
    {
        Parser::ModuleParser parser(inputName, std::move(sourceText), callback);
        parser.SetPlainNotesAsText(true);
        // The compositions are converted as they are read, and none stays in the module.
        parser.SetCompositionSink(&compositions);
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
        for (auto& range : ranges) {
            map->Compositions.push_back(std::move(range));
        }
    }
    if (!compiler.Finish(std::move(module.value())) || compiler.HasErrors()) {
        return std::nullopt;
    }
    module.reset();
    return IR::ProcessAttributes(std::move(compiler.GetIR().value()), callback, entry);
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
