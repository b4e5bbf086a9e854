#pragma once

#include "diagnostics/CompilerBase.h"
#include "diagnostics/MessageCallback.h"
#include "syntax_tree/AST.h"
#include "syntax_tree/ICompositionSink.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace TONARC::Parser {

/// Turns one source text into an AST module, or reports the first syntax error.
class ModuleParser : public Compiler::CompilerBase {
  public:
    ModuleParser(std::string sourceName, std::string sourceText, Message::MessageCallback callback);

    /// Takes every phrase as soon as it has been parsed, instead of the module keeping it, so
    /// that a caller can convert each phrase and free its notes while the rest of the text is
    /// parsed. Phrases parsed after an error are not handed over.
    using PhraseSink = std::function<void(AST::Phrase&&)>;
    void SetPhraseSink(PhraseSink sink) { Sink = std::move(sink); }

    /// Hands the parts of every composition to the sink as they are read (commands, track
    /// lists, tracks and items, with their beginnings and ends, the whole composition without
    /// its statements at its end); the module then holds no composition. The sink must
    /// outlive Parse.
    void SetCompositionSink(AST::ICompositionSink* sink) { Compositions = sink; }

    /// Plain notes are read by a direct reader that gives exactly what the grammar rules give;
    /// turning it off makes the rules read every note (the tests compare the two).
    void SetPlainNotesDirectly(bool on) { PlainNotesDirectly = on; }

    /// With a phrase sink that converts each phrase before it returns, groups of plain notes
    /// can be kept as the text they were read from (AST::PlainNoteRun) instead of as a tree:
    /// a long run of notes then holds almost no memory. The text is this parser's, so such a
    /// phrase must not be used once the sink has returned. Off by default.
    void SetPlainNotesAsText(bool on) { PlainNotesAsText = on; }

    /// The most notes and rests one phrase may hold: the event limit, unless a test sets a
    /// smaller one.
    void SetNoteItemLimit(std::uint64_t limit) { NoteItemLimit = limit; }

    /// Parses the whole text; true when it parsed and no error has been reported on this parser.
    bool Parse();
    /// The module of the last successful Parse.
    const std::optional<AST::Module>& GetModule() const { return Result; }
    std::optional<AST::Module>& GetModule() { return Result; }

  private:
    std::string SourceName;
    std::string SourceText;
    std::optional<AST::Module> Result;
    PhraseSink Sink;
    AST::ICompositionSink* Compositions = nullptr;
    bool PlainNotesDirectly = true;
    bool PlainNotesAsText = false;
    std::uint64_t NoteItemLimit;
};

} // namespace TONARC::Parser
