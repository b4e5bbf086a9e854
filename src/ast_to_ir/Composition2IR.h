#pragma once

#include "diagnostics/CompilerBase.h"
#include "ir/IR.h"
#include "syntax_tree/AST.h"

namespace TONARC::AST2IR {

/// Converts one composition: resolves the phrases its track items play, checks track numbers,
/// and copies its commands and attribute lists.
class Composition2IR : public Compiler::CompilerBase {
  public:
    Composition2IR(Message::MessageCallback callback, IR::Module& module);

    /// Fills the composition at index; true without errors.
    bool Compile(const AST::Composition& composition, IR::Index index);

  private:
    IR::TrackList CompileTrackList(const AST::TrackListBlock& block) const;
    IR::Track CompileTrack(const AST::TrackBlock& block) const;
    IR::TrackItem CompileTrackItem(const AST::TrackItem& item) const;

    IR::Module& Module;
};

} // namespace TONARC::AST2IR
