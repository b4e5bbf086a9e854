#pragma once

#include "diagnostics/CompilerBase.h"
#include "ir/IR.h"
#include "syntax_tree/AST.h"

#include <optional>

namespace TONARC::AST2IR {

/// The stage that turns the syntax tree into the intermediate representation: every phrase
/// first, then every composition, stopping at the first that fails.
class AST2IRCompiler : public Compiler::CompilerBase {
  public:
    explicit AST2IRCompiler(Message::MessageCallback callback);

    /// Replaces the result by the outcome; true without errors.
    bool Compile(const AST::Module& module);

    /// Present only after a fully successful conversion.
    const std::optional<IR::Module>& GetIR() const { return Result; }
    std::optional<IR::Module>& GetIR() { return Result; }

  private:
    bool CompilePhrases(const AST::Module& source, IR::Module& module);
    bool CompileCompositions(const AST::Module& source, IR::Module& module);
    Message::MessageCallback Forwarder();

    std::optional<IR::Module> Result;
};

} // namespace TONARC::AST2IR
