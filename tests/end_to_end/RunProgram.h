#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TONARC::EndToEnd {

struct RunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

/// Runs a program in the directory with standard output and error each sent to a file, and
/// standard input read from the given file (none: an empty input).
RunResult RunProgram(const std::filesystem::path& directory, const std::string& program,
                     const std::vector<std::string>& arguments, const std::string& inputPath = "");

} // namespace TONARC::EndToEnd
