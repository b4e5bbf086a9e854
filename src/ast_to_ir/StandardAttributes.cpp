/*
 * Builds the table that maps each attribute name to the factory making its processors, with new
 * factories on every call that all receive the same source name.
 */
#include "StandardAttributes.h"

#include "MuteAttributeFactory.h"
#include "RepeatAttributeFactory.h"
#include "TransposeAttributeFactory.h"
#include "VelocityAttributeFactory.h"

namespace TONARC::IR {

IRProcessor::AttributeProcessorMap StandardAttributes(const std::string& sourceName) {
    IRProcessor::AttributeProcessorMap map;
    map.emplace("transpose", std::make_unique<TransposeAttributeFactory>(sourceName));
    map.emplace("velocity", std::make_unique<VelocityAttributeFactory>(sourceName));
    map.emplace("mute", std::make_unique<MuteAttributeFactory>(sourceName));
    // The key matches the name that RepeatAttributeFactory hands to its base class.
    map.emplace("repeat", std::make_unique<RepeatAttributeFactory>(sourceName));
    return map;
}

} // namespace TONARC::IR
