#include "driver/CheckFrontEnd.h"
#include "driver/Compile.h"
#include "driver/StdErrWriters.h"

#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto writer = TONARC::Driver::CreateStdErrWriter();
    return TONARC::Driver::RunCheckFrontEnd(arguments, std::cout, *writer, ::isatty(2) == 1,
                                            &TONARC::Driver::Compile);
}
