/*
 * Starts one program in a forked child and gathers everything a test may ask about it. The parent
 * prepares the arguments, forks, and waits for the child either without limit or by polling up to
 * a deadline. Meanwhile the child redirects its three standard streams, changes directory, sets
 * its limits and replaces itself with the program. Output comes back through files in a scratch
 * directory, which are read once the wait is over.
 */
#include "RunProgram.h"

#include "../driver/TempDirectory.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace TONARC::EndToEnd {

RunResult RunProgram(const std::filesystem::path& directory, const std::string& program,
                     const std::vector<std::string>& arguments, const RunOptions& options) {
    const Driver::Testing::TempDirectory capture;
    const auto outPath = capture.GetPath() / "stdout";
    const auto errPath = capture.GetPath() / "stderr";
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These point into the strings of argv, which must not change from here on. Built before the
    // fork, so the child has nothing left to allocate.
    std::vector<char*> pointers;
    for (auto& a : argv) {
        pointers.push_back(a.data());
    }
    pointers.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // Opened before chdir, so a relative InputPath is taken from the caller's directory, while
        // a relative program path is looked up by execv in the new one.
        const int in =
            ::open(options.InputPath.empty() ? "/dev/null" : options.InputPath.c_str(), O_RDONLY);
        const int out = options.Output == StandardOutput::Full
                            ? ::open("/dev/full", O_WRONLY)
                            : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::chdir(directory.c_str()) != 0 || ::dup2(in, 0) < 0 ||
            ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
            ::_exit(127);
        }
        // Closed only after dup2 has put the file on descriptor 1; the file stays empty, and so
        // does Out.
        if (options.Output == StandardOutput::Closed) {
            ::close(1);
        }
        ::close(in);
        ::close(out);
        ::close(err);
        ::umask(022);
        const rlimit limit{options.AddressSpace, options.AddressSpace};
        if (options.AddressSpace != RLIM_INFINITY && ::setrlimit(RLIMIT_AS, &limit) != 0) {
            ::_exit(127);
        }
        ::execv(program.c_str(), pointers.data());
        ::_exit(127);
    }
    RunResult result;
    int status = 0;
    rusage usage{};
    pid_t done = -1;
    if (child > 0 && options.TimeoutSeconds <= 0) {
        done = ::wait4(child, &status, 0, &usage);
    }
    // wait4 with WNOHANG gives 0 while the child runs, its pid once it has ended and -1 on an
    // error, so anything but 0 ends the polling.
    const auto deadline = start + std::chrono::duration<double>(options.TimeoutSeconds);
    while (child > 0 && options.TimeoutSeconds > 0 &&
           (done = ::wait4(child, &status, WNOHANG, &usage)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            result.TimedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.PeakKiB = usage.ru_maxrss;
    // A program ended by a signal has no exit status and keeps the -1 it started with.
    if (!result.TimedOut && done == child && WIFEXITED(status)) {
        result.Status = WEXITSTATUS(status);
    }
    result.Out = Driver::Testing::ReadBytes(outPath);
    result.Err = Driver::Testing::ReadBytes(errPath);
    return result;
}

} // namespace TONARC::EndToEnd
