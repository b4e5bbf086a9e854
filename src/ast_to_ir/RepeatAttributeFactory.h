#pragma once

#include "AttributeFactory.h"

namespace TONARC::IR {

/// [repeat(N)] on a track item: the item is played N times in a row, 1 to 100.
class RepeatAttributeFactory : public AttributeFactory {
  public:
    explicit RepeatAttributeFactory(std::string sourceName)
        : AttributeFactory("repeat", std::move(sourceName)) {}
    std::unique_ptr<IAttributeProcessor> CreateProcessor(const AST::Attribute& attribute) override;
    bool TrackItemOnly() const override { return true; }
};

} // namespace TONARC::IR
