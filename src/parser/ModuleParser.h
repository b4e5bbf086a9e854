#pragma once

#include "diagnostics/CompilerBase.h"
#include "diagnostics/MessageCallback.h"
#include "syntax_tree/AST.h"

#include <optional>
#include <string>

namespace TONARC::Parser {

/// Turns one source text into an AST module, or reports the first syntax error.
class ModuleParser : public Compiler::CompilerBase {
  public:
    ModuleParser(std::string sourceName, std::string sourceText, Message::MessageCallback callback);

    /// Parses the whole text; true when it parsed and no error has been reported on this parser.
    bool Parse();
    /// The module of the last successful Parse.
    const std::optional<AST::Module>& GetModule() const { return Result; }
    std::optional<AST::Module>& GetModule() { return Result; }

  private:
    std::string SourceName;
    std::string SourceText;
    std::optional<AST::Module> Result;
};

} // namespace TONARC::Parser
