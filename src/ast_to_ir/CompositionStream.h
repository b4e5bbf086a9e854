#pragma once

#include "diagnostics/MessageItem.h"
#include "ir/IR.h"
#include "ir/NameIndex.h"
#include "ir/SegmentedVector.h"
#include "syntax_tree/ICompositionSink.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace TONARC::AST2IR {

/// Converts compositions part by part as a parser hands them over, into the module being
/// built, with the outcome of converting the whole tree after all phrases: a name that is not
/// a phrase yet, and a composition name that a later phrase may take, are settled by Finish,
/// which reports the first check that fails in the order the whole-tree conversion makes them
/// (so at most one message), or gives the waiting items their blocks.
class CompositionStream : public AST::ICompositionSink {
  public:
    /// Appends to the module while it is there; once it is gone (a phrase failed) every part
    /// is passed over.
    explicit CompositionStream(std::optional<IR::Module>& target);

    void BeginComposition(const AST::Composition& composition) override;
    void BeginCommand(const AST::Command& command) override;
    void AddCommandArgument(AST::Literal&& argument) override;
    void EndCommand() override {}
    void BeginTrackList(const AST::TrackListBlock& list) override;
    void BeginTrack(const AST::TrackBlock& track) override;
    void AddTrackItem(AST::TrackItem&& item) override;
    void EndTrack() override {}
    void EndTrackList() override {}
    void EndComposition(const AST::Composition&) override {}

    /// With every phrase in the module: the failing check that comes first, or none once the
    /// items are resolved.
    std::optional<Message::MessageItem> Finish();
    /// Forgets everything handed over, for another conversion.
    void Reset();

  private:
    // A check, numbered in the order the whole-tree conversion makes it, that failed.
    struct Failure {
        std::uint32_t Ordinal = 0;
        Message::MessageItem Item;
    };
    // A name that was not a phrase when an item named it: the first item that did.
    struct Unresolved {
        std::uint32_t Ordinal = 0;
        AST::SourceLocation Location;
    };
    // A composition whose name a phrase parsed later must not have, by its index in the
    // module: where its name is checked.
    struct NameToCheck {
        std::uint32_t Ordinal = 0;
        AST::SourceLocation Location;
    };

    bool Converting() const { return Target.has_value() && !Failed; }
    void Fail(Message::MessageItem item);

    std::optional<IR::Module>& Target;
    // Checks are made at most once per composition, track and item, so fewer than the bytes of
    // the source, which is at most 256 MiB.
    std::uint32_t Ordinal = 0;
    std::optional<Failure> Failed;
    // A source can name tens of millions of phrases that are not there yet, each once: the
    // names, numbered in the order they were met, and the first item of each.
    IR::NameIndex UnresolvedNames;
    IR::SegmentedVector<Unresolved> FirstUnresolved;
    AST::ChunkList<NameToCheck> NamesToCheck;
};

} // namespace TONARC::AST2IR
