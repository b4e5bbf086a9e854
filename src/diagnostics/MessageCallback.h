#pragma once

#include "MessageItem.h"

#include <functional>

namespace TONARC::Message {

/// Receives every reported message; returns true when it has taken it.
using MessageCallback = std::function<bool(const MessageItem&)>;

} // namespace TONARC::Message
