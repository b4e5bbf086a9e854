#include "RunProgram.h"

#include "../driver/TempDirectory.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TONARC::EndToEnd {

RunResult RunProgram(const std::filesystem::path& directory, const std::string& program,
                     const std::vector<std::string>& arguments, const std::string& inputPath) {
    const auto outPath = directory / ".stdout";
    const auto errPath = directory / ".stderr";
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (auto& a : argv) {
        pointers.push_back(a.data());
    }
    pointers.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open(inputPath.empty() ? "/dev/null" : inputPath.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::chdir(directory.c_str()) != 0 || ::dup2(in, 0) < 0 ||
            ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
            ::_exit(127);
        }
        ::execv(program.c_str(), pointers.data());
        ::_exit(127);
    }
    RunResult result;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.Status = WEXITSTATUS(status);
    }
    result.Out = Driver::Testing::ReadBytes(outPath.string());
    result.Err = Driver::Testing::ReadBytes(errPath.string());
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

} // namespace TONARC::EndToEnd
