#include "Compile.h"
#include "FrontEnd.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The shell has already split the command line; the program name is not an argument.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return TONARC::Driver::RunFrontEnd(arguments, std::cout, &TONARC::Driver::Compile);
}
