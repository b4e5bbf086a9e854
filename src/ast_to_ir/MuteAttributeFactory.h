#pragma once

#include "AttributeFactory.h"

namespace TONARC::IR {

/// [mute]: every note under it becomes a rest of the same length, so the timing stays.
class MuteAttributeFactory : public AttributeFactory {
  public:
    explicit MuteAttributeFactory(std::string sourceName)
        : AttributeFactory("mute", std::move(sourceName)) {}
    std::unique_ptr<IAttributeProcessor> CreateProcessor(const AST::Attribute& attribute) override;
};

} // namespace TONARC::IR
