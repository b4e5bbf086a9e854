#pragma once

#include "MessageCallback.h"
#include "MessageItem.h"

#include <vector>

namespace TONARC::Compiler {

/// The base of every stage: its copy of the callback and every message it reported.
class CompilerBase {
  public:
    explicit CompilerBase(Message::MessageCallback callback);
    CompilerBase(const CompilerBase&) = delete;
    CompilerBase& operator=(const CompilerBase&) = delete;

    /// Records a copy of the item (also when it is an element of Messages), then passes it on.
    void AddMessage(const Message::MessageItem& item);
    /// True when a FatalError or an Error has been recorded.
    bool HasErrors() const;
    const std::vector<Message::MessageItem>& GetMessages() const { return Messages; }

  protected:
    ~CompilerBase() = default;

    Message::MessageCallback Callback;
    std::vector<Message::MessageItem> Messages;
};

} // namespace TONARC::Compiler
