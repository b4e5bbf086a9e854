#include "ProcessAttributes.h"

#include "ConsumedAttributes.h"
#include "IRProcessor.h"
#include "PrivateBlocks.h"
#include "StandardAttributes.h"
#include "diagnostics/Exceptions.h"
#include "ir/Limits.h"

#include <cstdint>
#include <string>
#include <utility>

namespace TONARC::IR {

std::optional<Module> ProcessAttributes(Module module, const Message::MessageCallback& callback) {
    std::uint64_t uncopied = 0;
    try {
        uncopied = GivePrivateBlocks(module);
    } catch (const Exceptions::MessageException& e) {
        if (callback) {
            callback(e.GetItem());
        }
        return std::nullopt;
    }
    const std::string sourceName = module.Name;
    IRProcessor processor(std::move(module), callback, StandardAttributes(sourceName), MaxEvents,
                          uncopied);
    if (!processor.Process() || processor.HasErrors()) {
        return std::nullopt;
    }
    Module processed = std::move(processor.GetIR());
    RemoveConsumedAttributes(processed);
    return processed;
}

} // namespace TONARC::IR
