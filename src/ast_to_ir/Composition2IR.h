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
    /// The same, taking the commands and the attribute lists over instead of copying them, and
    /// leaving the composition empty of statements.
    bool Compile(AST::Composition&& composition, IR::Index index);

  private:
    template <typename Source> bool CompileFrom(Source& composition, IR::Index index);
    void CompileTrackList(const AST::TrackListBlock& block, IR::TrackList& list) const;
    void CompileTrack(const AST::TrackBlock& block, IR::TrackList& list) const;
    IR::TrackItem CompileTrackItem(const AST::TrackItem& item) const;

    IR::Module& Module;
};

} // namespace TONARC::AST2IR
