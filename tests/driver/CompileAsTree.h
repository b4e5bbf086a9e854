#pragma once

#include "diagnostics/MessageItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TONARC::Driver::Testing {

struct CompileOutcome {
    std::optional<std::vector<std::uint8_t>> Bytes;
    std::vector<Message::MessageItem> Messages;
};

/// Runs the stages one after another on the syntax tree of the whole module, which keeps every
/// note as a tree, with the entry Main: what the compiler gives must not depend on how it holds
/// the notes.
CompileOutcome CompileAsTree(const std::string& name, const std::string& source);

/// One line per message: its number, position and arguments.
std::string MessagesText(const std::vector<Message::MessageItem>& messages);

} // namespace TONARC::Driver::Testing
