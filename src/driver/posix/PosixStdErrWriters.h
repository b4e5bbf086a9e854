#pragma once

#include "driver/StdErrWriters.h"

#include <memory>

namespace TONARC::Driver {

/// Standard error on a terminal. A terminal here takes UTF-8, so the bytes go out unchanged.
class PosixTerminalStdErrWriter : public IStdErrWriter {
  public:
    explicit PosixTerminalStdErrWriter(int descriptor) : Descriptor(descriptor) {}
    void Write(const std::string& text) override;

  private:
    int Descriptor; // not owned: never closed here
};

/// Standard error redirected to a file or a pipe: the UTF-8 bytes unchanged.
class PosixFileStdErrWriter : public IStdErrWriter {
  public:
    explicit PosixFileStdErrWriter(int descriptor) : Descriptor(descriptor) {}
    void Write(const std::string& text) override;

  private:
    int Descriptor; // not owned: never closed here
};

/// The terminal writer when the descriptor is a terminal, else the file writer.
std::unique_ptr<IStdErrWriter> CreateStdErrWriter(int descriptor);

} // namespace TONARC::Driver
