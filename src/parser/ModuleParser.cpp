#include "ModuleParser.h"

#include "Actions.h"
#include "ErrorControl.h"
#include "NoteSequenceGrammar.h"
#include "ParserState.h"
#include "ir/Limits.h"

#include <tao/pegtl.hpp>

#include <memory>
#include <utility>

namespace TONARC::Parser {

ModuleParser::ModuleParser(std::string sourceName, std::string sourceText,
                           Message::MessageCallback callback)
    : CompilerBase(std::move(callback)), SourceName(std::move(sourceName)),
      SourceText(std::move(sourceText)), NoteItemLimit(IR::MaxEvents) {}

bool ModuleParser::Parse() {
    // The notes are taken from an arena: one the module keeps, or, for phrases handed to a
    // sink one by one, one reused for every phrase.
    auto memory = std::make_shared<AST::NodeArena>();
    AST::Module module;
    module.Name = SourceName;
    tao::pegtl::memory_input<tao::pegtl::tracking_mode::eager> in(
        SourceText.data(), SourceText.data() + SourceText.size(), SourceName);
    ParserState state(*this, SourceName, SourceText.data() + SourceText.size(), *memory);
    state.PhraseSink = Sink ? &Sink : nullptr;
    state.CompositionSink = Compositions;
    state.PlainNotesDirectly = PlainNotesDirectly;
    state.ResetArenaPerPhrase = static_cast<bool>(Sink);
    state.NoteItemLimit = NoteItemLimit;
    AST::NoteRecords records;
    if (PlainNotesAsText && PlainNotesDirectly && Sink) {
        state.Records = &records;
    }
    try {
        tao::pegtl::parse<Grammar::Module, Grammar::Action, Grammar::ErrorControl>(in, state,
                                                                                   module);
    } catch (const tao::pegtl::parse_error&) {
        // The syntax error has been reported where it was raised.
        return false;
    }
    if (HasErrors()) {
        return false;
    }
    if (!Sink) {
        module.Memory = std::move(memory);
    }
    Result = std::move(module);
    return true;
}

} // namespace TONARC::Parser
