#pragma once

#include "IAttributeProcessorFactory.h"
#include "diagnostics/MessageID.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TONARC::IR {

/// A factory of one of the language's attributes, with the argument checks they share. Every
/// message stands at the attribute list; argument positions count from 1, and argument
/// names (n = 3) are not looked at.
class AttributeFactory : public IAttributeProcessorFactory {
  public:
    AttributeFactory(std::string name, std::string sourceName)
        : Name(std::move(name)), SourceName(std::move(sourceName)) {}

  protected:
    const std::string& GetSourceName() const { return SourceName; }
    void ValidateArgumentCount(const AST::Attribute& attribute, std::size_t count) const;
    /// The one argument, which must be an integer between lowest and highest; out of range:
    /// the given message with the value.
    std::int32_t OnlyIntArgument(const AST::Attribute& attribute, std::int32_t lowest,
                                 std::int32_t highest, Message::MessageID id) const;
    [[noreturn]] void ThrowMessage(Message::MessageID id, const AST::Attribute& attribute,
                                   std::vector<std::string> args) const;

  private:
    /// The argument, which must be an integer.
    std::int32_t IntArgument(const AST::Attribute& attribute, std::size_t index) const;

    std::string Name;
    std::string SourceName;
};

} // namespace TONARC::IR
