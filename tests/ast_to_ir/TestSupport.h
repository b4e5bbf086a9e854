#pragma once

#include "diagnostics/MessageItem.h"
#include "ir/IR.h"
#include "syntax_tree/AST.h"

#include <optional>
#include <string>
#include <vector>

namespace TONARC::Testing {

/// One block per line, "<index>: [attributes] <elements>": a note is key@time/duration with
/// v<on> and o<off> only when they are not 72 and 100, a rest R@time/duration, a reference ->n.
std::string RenderBlocks(const IR::Module& module);

/// "<id> <kind> <line>:<column> <args joined by '|'>", kind F, E, W or N.
std::string RenderMessage(const Message::MessageItem& item);
std::vector<std::string> RenderMessages(const std::vector<Message::MessageItem>& items);

/// Parses a source that must be free of syntax errors.
AST::Module Parse(const std::string& source);

/// A conversion by the AST-to-IR stage with what it delivered to the driver's callback.
struct Conversion {
    bool Succeeded = false;
    std::optional<IR::Module> IR;
    std::vector<std::string> Delivered;
    std::vector<std::string> Recorded;
};
Conversion Convert(const std::string& source);

/// Renders the blocks of "phrase P { body }", or "failed" with the messages.
std::string ConvertBody(const std::string& body);

} // namespace TONARC::Testing
