// The benchmarks run under the allocator settings tonarc itself runs with, so that they time
// what a user's compilation spends.

#include "driver/AllocatorTuning.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    TONARC::Driver::RestartWithTunedAllocator(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
