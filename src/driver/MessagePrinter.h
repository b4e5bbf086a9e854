#pragma once

#include "IStdErrWriter.h"
#include "diagnostics/MessageItem.h"

#include <string>
#include <vector>

namespace TONARC::Driver {

/// Turns each message into one line, "name(line): kind: text", and writes it to standard
/// error. Copies share the writer, which the printer never owns.
class MessagePrinter {
  public:
    /// Throws std::invalid_argument when the writer is null.
    explicit MessagePrinter(IStdErrWriter* pStdErrWriter);

    /// Prints the item with one Write; throws std::out_of_range for an unknown ID or Kind, or a
    /// placeholder without its argument.
    bool operator()(const Message::MessageItem& item) const;

    /// Replaces "{n}" by args[n], scanning left to right; inserted arguments are never scanned
    /// again. Braces around anything but a number are dropped and their content kept.
    static std::string SubstituteArgs(std::string text, const std::vector<std::string>& args);

    /// The text template of a message; throws std::out_of_range for an unknown ID.
    static const std::string& GetText(Message::MessageID id);
    /// The printed name of a kind; throws std::out_of_range for an unknown kind.
    static const std::string& GetKindName(Message::MessageKind kind);

  private:
    IStdErrWriter* Writer;
};

} // namespace TONARC::Driver
