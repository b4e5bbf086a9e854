#pragma once

#include "diagnostics/MessageCallback.h"
#include "ir/IR.h"

#include <optional>
#include <string>

namespace TONARC::IR {

/// The attribute stage of the pipeline: private blocks where attributes apply, the IR
/// processor with the language's attributes, then the consumed lists removed. Nothing when
/// an error was reported through the callback. With the entry the compilation will start from,
/// what compositions it never plays would be given is checked and counted but not made.
std::optional<Module> ProcessAttributes(Module module, const Message::MessageCallback& callback,
                                        const std::optional<std::string>& entry = std::nullopt);

} // namespace TONARC::IR
