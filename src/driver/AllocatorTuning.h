#pragma once

namespace TONARC::Driver {

/// On the GNU C library, starts the program afresh, once, with allocator settings suited to
/// one large compilation: freed memory stays in the heap for the next stage to reuse, and the
/// heap is backed by huge pages, so mapping fresh memory no longer costs more than compiling.
/// Returns without doing anything when the settings are already in force (or set by the user),
/// on other C libraries, and when the restart fails.
void RestartWithTunedAllocator(char** argv);

} // namespace TONARC::Driver
