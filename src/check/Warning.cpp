/*
 * Searches the Warnings table front to back, by exact name or by message number, so one new row
 * there serves both lookups.
 */
#include "Warning.h"

namespace TONARC::Check {

std::optional<Message::MessageID> FindWarning(const std::string& name) {
    for (const auto& warning : Warnings) {
        if (name == warning.Name) {
            return warning.ID;
        }
    }
    return std::nullopt;
}

std::string GetWarningName(Message::MessageID id) {
    for (const auto& warning : Warnings) {
        if (id == warning.ID) {
            return warning.Name;
        }
    }
    return {};
}

} // namespace TONARC::Check
