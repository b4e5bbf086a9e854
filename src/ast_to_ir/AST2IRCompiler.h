#pragma once

#include "CompositionStream.h"
#include "diagnostics/CompilerBase.h"
#include "ir/IR.h"
#include "syntax_tree/AST.h"

#include <cstdint>
#include <optional>
#include <string>

namespace TONARC::AST2IR {

/// The stage that turns the syntax tree into the intermediate representation: every phrase
/// first, then every composition, stopping at the first that fails.
class AST2IRCompiler : public Compiler::CompilerBase {
  public:
    explicit AST2IRCompiler(Message::MessageCallback callback);

    /// Replaces the result by the outcome; true without errors.
    bool Compile(const AST::Module& module);

    /// The same conversion in steps, for a caller that hands the phrases over one by one while
    /// it parses: Start, ConvertPhrase for each phrase in source order, then Finish with the
    /// module, whose compositions are converted (its phrases are not looked at). Once a phrase
    /// has failed, later phrases are not converted and Finish converts nothing.
    void Start(const std::string& sourceName);
    bool ConvertPhrase(const AST::Phrase& phrase);
    bool Finish(const AST::Module& module);
    /// The same, giving up each composition's syntax tree once it is converted.
    bool Finish(AST::Module&& module);

    /// For a caller that also hands each composition over in parts while it parses (after
    /// Start): the parser's composition sink. Finish then settles what waited for the phrases
    /// instead of converting the module's compositions, which it does not look at.
    AST::ICompositionSink& StreamCompositions();

    /// Present only after a fully successful conversion.
    const std::optional<IR::Module>& GetIR() const { return Result; }
    std::optional<IR::Module>& GetIR() { return Result; }

  private:
    template <typename Source> bool FinishFrom(Source& module);
    Message::MessageCallback Forwarder();

    std::optional<IR::Module> Result;
    // The module being built between Start and Finish; absent once a phrase has failed.
    std::optional<IR::Module> Building;
    std::uint64_t EventCount = 0;
    CompositionStream Stream{Building};
    bool Streaming = false;
};

} // namespace TONARC::AST2IR
