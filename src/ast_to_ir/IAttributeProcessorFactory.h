#pragma once

#include "IAttributeProcessor.h"
#include "syntax_tree/AST.h"

#include <memory>

namespace TONARC::IR {

/// Makes the processor for one attribute list entry of a known attribute name.
class IAttributeProcessorFactory {
  public:
    virtual ~IAttributeProcessorFactory() = default;
    virtual std::unique_ptr<IAttributeProcessor>
    CreateProcessor(const AST::Attribute& attribute) = 0;
    /// Whether the attribute may stand only on a track item (anywhere else it is refused).
    virtual bool TrackItemOnly() const { return false; }
};

} // namespace TONARC::IR
