/*
 * Checks the arguments of an attribute and reports the first fault by throwing a MessageException
 * placed at the attribute. OnlyIntArgument runs the checks in a fixed order, count, then type,
 * then range, so each one can rely on those before it.
 */
#include "AttributeFactory.h"

#include "diagnostics/Exceptions.h"

#include <utility>

namespace TONARC::IR {

using Message::MessageID;

void AttributeFactory::ValidateArgumentCount(const AST::Attribute& attribute,
                                             std::size_t count) const {
    const std::size_t given = attribute.Arguments.size();
    if (given != count) {
        ThrowMessage(MessageID::WrongNumberOfAttributeArguments, attribute,
                     {Name, std::to_string(given), std::to_string(count)});
    }
}

std::int32_t AttributeFactory::IntArgument(const AST::Attribute& attribute,
                                           std::size_t index) const {
    // The pointer below points into this local copy, so the integer is returned by value. An index
    // past the end makes at() throw std::out_of_range, hence the count check beforehand.
    const AST::AttributeArgument argument = attribute.Arguments.at(index);
    const auto* value = std::get_if<std::int32_t>(&argument.Value.Value);
    if (value == nullptr) {
        ThrowMessage(MessageID::WrongAttributeArgumentType, attribute,
                     {Name, std::to_string(index + 1), "int"});
    }
    return *value;
}

// Both bounds are allowed: with 0 and 127, the value 127 is returned and 128 is thrown as the
// message's only argument.
std::int32_t AttributeFactory::OnlyIntArgument(const AST::Attribute& attribute, std::int32_t lowest,
                                               std::int32_t highest, MessageID id) const {
    ValidateArgumentCount(attribute, 1);
    const std::int32_t value = IntArgument(attribute, 0);
    if (value < lowest || value > highest) {
        ThrowMessage(id, attribute, {std::to_string(value)});
    }
    return value;
}

void AttributeFactory::ThrowMessage(MessageID id, const AST::Attribute& attribute,
                                    std::vector<std::string> args) const {
    throw Exceptions::MessageException(
        {Message::MessageKind::Error, id, SourceName, attribute.Location, std::move(args)});
}

} // namespace TONARC::IR
