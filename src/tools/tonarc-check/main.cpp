#include "driver/CheckFrontEnd.h"
#include "driver/Compile.h"
#include "driver/StdErrWriters.h"

#include <iostream>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto writer = TONARC::Driver::CreateStdErrWriter();
#ifdef _WIN32
    // A Windows console shows escape sequences only when asked to; colour there is --color=always.
    const bool terminal = false;
#else
    const bool terminal = ::isatty(2) == 1;
#endif
    return TONARC::Driver::RunCheckFrontEnd(arguments, std::cout, *writer, terminal,
                                            &TONARC::Driver::Compile);
}
