#pragma once

#include <cstdint>

namespace TONARC::Message {

/// Severity; FatalError and Error (values 0 and 1) make a stage fail.
enum class MessageKind : std::int32_t {
    FatalError = 0,
    Error = 1,
    Warning = 2,
    Note = 3,
};

} // namespace TONARC::Message
