// A program linked like tonarc with one known heap fault per mode, run under Memcheck by
// scripts/memcheck.sh: each fault must be reported, so the heap is visible to Memcheck at all.

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Pointers pass through here so that the compiler cannot drop the allocations.
char* volatile Kept = nullptr;
} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "clean") {
        Kept = new char[16];
        std::memset(Kept, 1, 16);
        const int sum = Kept[0] + Kept[15];
        delete[] Kept;
        return sum == 2 ? 0 : 1;
    }
    if (mode == "overrun") {
        Kept = new char[16];
        std::memset(Kept, 1, 16);
        const char value = static_cast<volatile char*>(Kept)[16];
        delete[] Kept;
        return value == 1 ? 3 : 0;
    }
    if (mode == "use-after-delete") {
        Kept = new char[16];
        std::memset(Kept, 1, 16);
        delete[] Kept;
        return static_cast<volatile char*>(Kept)[0] == 1 ? 3 : 0;
    }
    if (mode == "uninitialised") {
        Kept = new char[16];
        const bool set = Kept[3] == 7;
        delete[] Kept;
        if (set) {
            std::puts("set");
        }
        return 0;
    }
    if (mode == "leak") {
        Kept = new char[16];
        Kept = nullptr;
        return 0;
    }
    std::fputs(
        "usage: tonarc_checked_heap_probe clean|overrun|use-after-delete|uninitialised|leak\n",
        stderr);
    return 2;
}
