#pragma once

#include "ir/IR.h"

#include <cstdint>

namespace TONARC::IR {

/// Applies one attribute to the events played under it.
class IAttributeProcessor {
  public:
    virtual ~IAttributeProcessor() = default;
    virtual void Process(Event& event) = 0;
    /// How many times in a row the track item that carries the attribute is played.
    virtual std::uint32_t GetRepeatCount() const { return 1; }
    /// Whether the other processor does exactly what this one does, messages included, so
    /// that a run of alike attributes can be applied by one processor as often.
    virtual bool SameAs(const IAttributeProcessor&) const { return false; }
    /// Equal for processors that are the same as each other, so that a list can find one it
    /// already holds; zero where there is none to find.
    virtual std::uint64_t Key() const { return 0; }
};

} // namespace TONARC::IR
