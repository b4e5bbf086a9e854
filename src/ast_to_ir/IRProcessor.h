#pragma once

#include "AttributedBlocks.h"
#include "IAttributeProcessor.h"
#include "IAttributeProcessorFactory.h"
#include "diagnostics/CompilerBase.h"
#include "ir/IR.h"
#include "ir/Limits.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace TONARC::IR {

/// The stage that consumes attribute lists: it gives every track item a private copy of the
/// block it plays and applies to each event the processors of the attributes around it.
class IRProcessor : public Compiler::CompilerBase {
  public:
    using AttributeProcessorMap =
        std::unordered_map<std::string, std::unique_ptr<IAttributeProcessorFactory>>;

    /// No attribute is known, so the first attribute the walk meets is refused.
    IRProcessor(IR::Module module, Message::MessageCallback callback);
    /// With a registry of known attributes, and the most block elements that the module may
    /// hold with the copies; the module counts as holding the given number of elements more
    /// than it does, of the private copies not made. With the list of compositions that may
    /// be played (by index; empty for all), the items of the others are checked and counted
    /// alike, message for message, but what they play is left as it is.
    IRProcessor(IR::Module module, Message::MessageCallback callback,
                AttributeProcessorMap processors, std::uint64_t maxEvents = IR::MaxEvents,
                std::uint64_t uncopied = 0, std::vector<bool> played = {});

    /// Walks every composition; true without errors.
    bool Process();

    const IR::Module& GetIR() const { return Module; }
    IR::Module& GetIR() { return Module; }

  private:
    /// The number of a processor of its level, and how many attributes in a row of one list it
    /// stands for (a list holds fewer than 2^32).
    struct Run {
        std::uint32_t Processor = 0;
        std::uint32_t Count = 0;
    };
    /// The processors of one list, each kept once however often the list names it, and their
    /// runs in the list's order.
    struct Level {
        std::vector<std::unique_ptr<IAttributeProcessor>> Processors;
        std::vector<Run> Runs;
    };

    class ScopedAttributes;

    void ProcessComposition(Composition& composition, bool played);
    void ProcessTrackList(TrackList& list, bool played);
    /// Applies the processors to the block's events, and writes them back where kept: into a
    /// copy that the item is given at the first event that changes, where there is an item.
    void ProcessBlock(Index index, bool kept, TrackItem* copyFor);
    void PushAttributes(const AST::AttributeList& attributes, bool onTrackItem);
    void RepeatItem(TrackItem& item, bool kept);
    bool IsProcessed(bool enclosed, Index index);
    std::uint32_t LastBlock() const;
    void ReserveElements(std::uint64_t count);
    void PopAttributes();

    IR::Module Module;
    AttributeProcessorMap AttributeProcessors;
    std::deque<Level> ProcessorStack;
    std::uint64_t ActiveProcessors = 0;
    std::uint64_t MaxEvents;
    std::uint64_t Uncopied;
    std::uint64_t EventCount = 0;
    std::vector<bool> Played;
    // How many track items still play each block of the input module: fewer than 2^32, as
    // each is written in the source.
    std::vector<std::uint32_t> UsesLeft;
    // Whether each block of the input module carries attributes itself or in a block it plays.
    std::optional<AttributedBlocks> Attributed;
    // Whether an item that leaves the block as it is plays it, or one that changed nothing in
    // it.
    std::vector<bool> Shared;
};

} // namespace TONARC::IR
