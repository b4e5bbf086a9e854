#pragma once

#include "IRProcessor.h"

#include <string>

namespace TONARC::IR {

/// The language's attributes: transpose, velocity, mute and repeat; messages carry the
/// source name.
IRProcessor::AttributeProcessorMap StandardAttributes(const std::string& sourceName);

} // namespace TONARC::IR
