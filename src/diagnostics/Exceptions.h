#pragma once

#include "MessageItem.h"

#include <exception>
#include <string>

namespace TONARC::Exceptions {

/// The root of the compiler's own exceptions; what() is the message given.
class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : Text(std::move(message)) {}
    const char* what() const noexcept override { return Text.c_str(); }

  private:
    std::string Text;
};

/// Carries a diagnostic from deep inside a stage to the stage's guarded run.
class MessageException : public Exception {
  public:
    explicit MessageException(Message::MessageItem item);
    const Message::MessageItem& GetItem() const { return Item; }

  private:
    Message::MessageItem Item;
};

/// An internal range or consistency check failed; the text names the function.
class InvalidArgumentException : public Exception {
  public:
    using Exception::Exception;
};

} // namespace TONARC::Exceptions
