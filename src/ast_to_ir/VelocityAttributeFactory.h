#pragma once

#include "AttributeFactory.h"

namespace TONARC::IR {

/// [velocity(V)]: scales the note-on velocities under it so that an unmarked note (72) plays
/// at V; accented notes keep their weight relative to it, and every result lies in 1..127.
class VelocityAttributeFactory : public AttributeFactory {
  public:
    explicit VelocityAttributeFactory(std::string sourceName)
        : AttributeFactory("velocity", std::move(sourceName)) {}
    std::unique_ptr<IAttributeProcessor> CreateProcessor(const AST::Attribute& attribute) override;
};

} // namespace TONARC::IR
