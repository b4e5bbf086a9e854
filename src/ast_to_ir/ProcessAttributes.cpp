/*
 * Runs a module through three steps in a fixed order, private block copies, attribute processing
 * and removal of used attributes, and returns nothing as soon as one of the first two fails.
 */
#include "ProcessAttributes.h"

#include "ConsumedAttributes.h"
#include "IRProcessor.h"
#include "PrivateBlocks.h"
#include "StandardAttributes.h"
#include "diagnostics/Exceptions.h"
#include "ir/Limits.h"
#include "ir/PlayedCompositions.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TONARC::IR {

std::optional<Module> ProcessAttributes(Module module, const Message::MessageCallback& callback,
                                        const std::optional<std::string>& entry) {
    // Stays empty without an entry, which GivePrivateBlocks takes to mean that every composition
    // may be played.
    std::vector<bool> played;
    if (entry) {
        played = PlayedCompositions(module, *entry);
    }
    std::uint64_t uncopied = 0;
    try {
        uncopied = GivePrivateBlocks(module, MaxEvents, played);
    } catch (const Exceptions::MessageException& e) {
        if (callback) {
            callback(e.GetItem());
        }
        return std::nullopt;
    }
    // The name is copied out first because the arguments below are evaluated in no fixed order and
    // one of them moves the module.
    const std::string sourceName = module.Name;
    IRProcessor processor(std::move(module), callback, StandardAttributes(sourceName), MaxEvents,
                          uncopied, std::move(played));
    if (!processor.Process() || processor.HasErrors()) {
        return std::nullopt;
    }
    Module processed = std::move(processor.GetIR());
    RemoveConsumedAttributes(processed);
    return processed;
}

} // namespace TONARC::IR
