#pragma once

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace TONARC::EndToEnd {

/// Where the program's standard output goes.
enum class StandardOutput {
    // A file, read back into RunResult::Out.
    File,
    // /dev/full: every write fails for want of room.
    Full,
    // No standard output at all.
    Closed
};

struct RunOptions {
    /// Standard input read from this file; none: an empty input.
    std::string InputPath;
    StandardOutput Output = StandardOutput::File;
    /// The address space the program may take.
    rlim_t AddressSpace = RLIM_INFINITY;
    /// Killed after this many seconds; 0: waited for however long it takes.
    double TimeoutSeconds = 0;
};

struct RunResult {
    /// The exit status; -1 when the program did not exit (killed, or never started).
    int Status = -1;
    std::string Out;
    std::string Err;
    /// Killed at the timeout.
    bool TimedOut = false;
    double Seconds = 0;
    /// The most memory the process held, in KiB.
    long PeakKiB = 0;
};

/// Runs a program in the directory with umask 022, its standard output and error each sent to
/// a file of a scratch directory of its own (so that the program never sees them).
RunResult RunProgram(const std::filesystem::path& directory, const std::string& program,
                     const std::vector<std::string>& arguments, const RunOptions& options = {});

} // namespace TONARC::EndToEnd
