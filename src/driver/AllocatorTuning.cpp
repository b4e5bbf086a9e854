#include "AllocatorTuning.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace TONARC::Driver {

void RestartWithTunedAllocator(char** argv) {
#if defined(__GLIBC__)
    const char* const variable = "GLIBC_TUNABLES";
    const char* const existing = std::getenv(variable);
    const std::string current = existing != nullptr ? existing : "";
    if (current.find("glibc.malloc.hugetlb=") != std::string::npos) {
        return;
    }
    // Settings the user gave come last, so they win over ours.
    std::string tunables = "glibc.malloc.hugetlb=1"
                           ":glibc.malloc.mmap_threshold=4294967296"
                           ":glibc.malloc.trim_threshold=4294967296"
                           ":glibc.malloc.top_pad=67108864"
                           ":glibc.malloc.tcache_count=65535";
    if (!current.empty()) {
        tunables += ":" + current;
    }
    if (::setenv(variable, tunables.c_str(), 1) != 0) {
        return;
    }
    ::execv("/proc/self/exe", argv);
    // The restart failed: run untuned, and leave the environment as it was.
    if (existing != nullptr) {
        ::setenv(variable, current.c_str(), 1);
    } else {
        ::unsetenv(variable);
    }
#else
    (void)argv;
#endif
}

} // namespace TONARC::Driver
