#pragma once

#include "Diagnostic.h"
#include "SourceFacts.h"
#include "diagnostics/MessageItem.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace TONARC::Check {

struct CheckOptions {
    std::string EntryPoint = "Main";
    /// Warnings that are turned off, by message number.
    std::set<Message::MessageID> DisabledWarnings;
    bool WarningsAsErrors = false;
};

/// The text of a message with its arguments filled in; the compiler's message table.
using MessageTextFunction = std::function<std::string(const Message::MessageItem&)>;

/// The diagnostics of one source: the compiler's messages in the order it reported them, each
/// note attached to the message before it, then the warnings in the order of the text.
/// `compilerMessages` are what compiling the source reported; the warnings come from parsing
/// it once more, and only when it parses.
std::vector<Diagnostic> CheckSource(const std::string& sourceName, const SourceFacts& facts,
                                    const std::vector<Message::MessageItem>& compilerMessages,
                                    const CheckOptions& options,
                                    const MessageTextFunction& messageText);

/// True when any diagnostic is an error or a fatal error.
bool HasErrors(const std::vector<Diagnostic>& diagnostics);

} // namespace TONARC::Check
