#pragma once

#include "AttributeFactory.h"

namespace TONARC::IR {

/// [transpose(N)]: every note under it sounds N semitones higher (lower when N < 0); a note
/// taken outside the keys 0 to 127 is an error at the attribute.
class TransposeAttributeFactory : public AttributeFactory {
  public:
    explicit TransposeAttributeFactory(std::string sourceName)
        : AttributeFactory("transpose", std::move(sourceName)) {}
    std::unique_ptr<IAttributeProcessor> CreateProcessor(const AST::Attribute& attribute) override;
};

} // namespace TONARC::IR
