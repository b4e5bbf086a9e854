#pragma once

#include <streambuf>
#include <string>
#include <windows.h>

namespace TONARC::Driver {

/// The front end's standard output when it is a console: the UTF-8 text is kept until the
/// stream is flushed, then shown as UTF-16 with WriteConsoleW, so its characters appear
/// whatever the console's code page. A failed write fails the flush.
class WinConsoleStreamBuffer : public std::streambuf {
  public:
    explicit WinConsoleStreamBuffer(HANDLE console) : Console(console) {}

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    HANDLE Console; // not owned: never closed here
    std::string Pending;
};

} // namespace TONARC::Driver
