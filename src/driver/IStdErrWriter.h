#pragma once

#include <string>

namespace TONARC::Driver {

/// Where the message printer sends its finished lines.
class IStdErrWriter {
  public:
    virtual ~IStdErrWriter() = default;
    /// Writes the UTF-8 text exactly, adding nothing.
    virtual void Write(const std::string& text) = 0;
};

} // namespace TONARC::Driver
