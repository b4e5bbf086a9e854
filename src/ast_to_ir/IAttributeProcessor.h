#pragma once

#include "ir/IR.h"

namespace TONARC::IR {

/// Applies one attribute to the events played under it.
class IAttributeProcessor {
  public:
    virtual ~IAttributeProcessor() = default;
    virtual void Process(Event& event) = 0;
};

} // namespace TONARC::IR
