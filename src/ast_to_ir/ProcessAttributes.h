#pragma once

#include "diagnostics/MessageCallback.h"
#include "ir/IR.h"

#include <optional>

namespace TONARC::IR {

/// The attribute stage of the pipeline: private blocks where attributes apply, the IR
/// processor with the language's attributes, then the consumed lists removed. Nothing when
/// an error was reported through the callback.
std::optional<Module> ProcessAttributes(Module module, const Message::MessageCallback& callback);

} // namespace TONARC::IR
