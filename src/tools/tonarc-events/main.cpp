#include "driver/AllocatorTuning.h"
#include "driver/EventsFrontEnd.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    TONARC::Driver::RestartWithTunedAllocator(argv);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return TONARC::Driver::RunEventsFrontEnd(arguments, std::cin, std::cout);
}
