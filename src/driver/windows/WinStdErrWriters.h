#pragma once

#include "driver/StdErrWriters.h"

#include <memory>
#include <windows.h>

namespace TONARC::Driver {

/// Standard error on a console: the text is shown as UTF-16, whatever the console's code page.
class WinConsoleStdErrWriter : public IStdErrWriter {
  public:
    explicit WinConsoleStdErrWriter(HANDLE handle) : Handle(handle) {}
    void Write(const std::string& text) override;

  private:
    HANDLE Handle; // not owned: never closed here
};

/// Standard error redirected to a file or a pipe (or no standard error at all): the UTF-8
/// bytes unchanged.
class WinFileStdErrWriter : public IStdErrWriter {
  public:
    explicit WinFileStdErrWriter(HANDLE handle) : Handle(handle) {}
    void Write(const std::string& text) override;

  private:
    HANDLE Handle; // not owned: never closed here
};

/// The console writer when the handle is a console, else the file writer.
std::unique_ptr<IStdErrWriter> CreateStdErrWriter(HANDLE handle);

} // namespace TONARC::Driver
