#include "CompilerBase.h"

#include <utility>

namespace TONARC::Compiler {

CompilerBase::CompilerBase(Message::MessageCallback callback) : Callback(std::move(callback)) {}

void CompilerBase::AddMessage(const Message::MessageItem& item) {
    ++Count;
    if (static_cast<std::int32_t>(item.Kind) <= 1) {
        ++Errors;
    }
    if (!Keeping) {
        if (Callback) {
            Callback(item);
        }
        return;
    }
    // Copy first: the item may live in Messages, whose storage can move on the append.
    Message::MessageItem copy = item;
    Messages.push_back(std::move(copy));
    if (Callback) {
        Callback(Messages.back());
    }
}

} // namespace TONARC::Compiler
