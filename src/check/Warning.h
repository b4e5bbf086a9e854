#pragma once

#include "diagnostics/MessageID.h"

#include <array>
#include <optional>
#include <string>

namespace TONARC::Check {

/// A warning's message number and the name that turns it off ("-Wno-NAME").
struct WarningName {
    Message::MessageID ID;
    const char* Name;
};

// clang-format off
inline constexpr std::array<WarningName, 4> Warnings = {{
    {Message::MessageID::StatementRunsOnIntoNextBar, "run-on-statement"},
    {Message::MessageID::NoteNamedLikePhrase,        "note-named-like-phrase"},
    {Message::MessageID::PhraseNeverPlayed,          "unused-phrase"},
    {Message::MessageID::CompositionNeverUsed,       "unused-composition"},
}};
// clang-format on

/// The warning with the name, or nothing.
std::optional<Message::MessageID> FindWarning(const std::string& name);
/// The name of a warning's message, or an empty text for any other message.
std::string GetWarningName(Message::MessageID id);

} // namespace TONARC::Check
