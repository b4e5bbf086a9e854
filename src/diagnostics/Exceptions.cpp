/*
 * Builds the base's text from the item's number first, because the item is moved into its member
 * only after the base is constructed.
 */
#include "Exceptions.h"

#include <utility>

namespace TONARC::Exceptions {

MessageException::MessageException(Message::MessageItem item)
    : Exception("MessageException: MessageID=" +
                std::to_string(static_cast<std::int32_t>(item.ID))),
      Item(std::move(item)) {}

} // namespace TONARC::Exceptions
