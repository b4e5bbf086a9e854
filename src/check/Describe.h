#pragma once

#include "Diagnostic.h"
#include "SourceFacts.h"
#include "diagnostics/MessageItem.h"

#include <string>

namespace TONARC::Check {

/// The diagnostic for one message: its range in the source, moved from where the grammar
/// stopped to where the mistake is, and help for the mistakes musicians make. The text is the
/// message's own, its arguments filled in.
Diagnostic Describe(const Message::MessageItem& item, std::string text, const SourceFacts& facts);

} // namespace TONARC::Check
