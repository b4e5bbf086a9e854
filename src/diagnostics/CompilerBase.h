#pragma once

#include "Exceptions.h"
#include "MessageCallback.h"
#include "MessageItem.h"

#include <cstddef>
#include <exception>
#include <new>
#include <string>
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
    bool HasErrors() const { return Errors != 0; }
    /// The messages kept: every message added, unless keeping was turned off for some.
    const std::vector<Message::MessageItem>& GetMessages() const { return Messages; }
    /// Every message added, kept or not.
    std::size_t GetMessageCount() const { return Count; }
    /// A stage whose messages all reach the callback need not keep them: one that reports a
    /// message per command of every inserted composition could otherwise hold millions.
    /// Messages added while keeping is off are counted and passed on, not kept.
    void KeepMessages(bool keep) { Keeping = keep; }

  protected:
    ~CompilerBase() = default;

    /// A stage's guarded run: the result of `body`, or false once a message it threw is
    /// recorded, or the item `internalError` makes of the text of any other exception. Running
    /// out of memory is the machine's failure, not the compiler's: it goes on to the front end.
    template <typename Body, typename InternalError>
    bool RunGuarded(Body&& body, InternalError&& internalError) {
        try {
            return body();
        } catch (const Exceptions::MessageException& e) {
            AddMessage(e.GetItem());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            AddMessage(internalError(std::string(e.what())));
        }
        return false;
    }

    Message::MessageCallback Callback;
    std::vector<Message::MessageItem> Messages;

  private:
    std::size_t Count = 0;
    std::size_t Errors = 0;
    bool Keeping = true;
};

} // namespace TONARC::Compiler
