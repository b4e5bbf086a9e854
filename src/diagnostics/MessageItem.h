#pragma once

#include "MessageID.h"
#include "MessageKind.h"
#include "SourceLocation.h"

#include <string>
#include <vector>

namespace TONARC::Message {

/// One diagnostic: a number, never a text; the printer owns the texts.
struct MessageItem {
    MessageKind Kind = MessageKind::Error;
    MessageID ID = MessageID::InternalCompilerError;
    std::string Name;
    SourceLocation Location;
    std::vector<std::string> Args;
};

} // namespace TONARC::Message
