#include "CompilerBase.h"

#include <utility>

namespace TONARC::Compiler {

CompilerBase::CompilerBase(Message::MessageCallback callback) : Callback(std::move(callback)) {}

void CompilerBase::AddMessage(const Message::MessageItem& item) {
    // Copy first: the item may live in Messages, whose storage can move on the append.
    Message::MessageItem copy = item;
    Messages.push_back(std::move(copy));
    if (Callback) {
        Callback(Messages.back());
    }
}

bool CompilerBase::HasErrors() const {
    for (const auto& message : Messages) {
        if (static_cast<std::int32_t>(message.Kind) <= 1) {
            return true;
        }
    }
    return false;
}

} // namespace TONARC::Compiler
