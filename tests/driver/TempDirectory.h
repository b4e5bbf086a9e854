/*
 * Gives a test its own scratch directory and small helpers to fill, read and list it. The
 * directory lives exactly as long as its TempDirectory object, so files in it must be closed
 * before that object goes away. WriteBytes and ReadBytes do not report failure: a file that cannot
 * be opened reads as an empty string.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace TONARC::Driver::Testing {

/// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDirectory {
  public:
    TempDirectory() {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate =
                std::filesystem::temp_directory_path() / ("tonarc-" + std::to_string(random()));
            // The result is false when the directory already exists, so a name in use leads to
            // another random number instead of a shared directory.
            if (std::filesystem::create_directory(candidate)) {
                Path = candidate;
                return;
            }
        }
        throw std::runtime_error("no temporary directory");
    }
    ~TempDirectory() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    // A copy would remove the same directory a second time, while the other object still uses it.
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::string operator/(const std::string& name) const { return (Path / name).string(); }
    const std::filesystem::path& GetPath() const { return Path; }

  private:
    std::filesystem::path Path;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode keeps "\n" from becoming "\r\n" on Windows. The temporary stream is closed when
    // the statement ends, so the bytes can be read at once.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The names in the directory (UTF-8), sorted.
inline std::vector<std::string> Listing(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().u8string());
    }
    // A directory iterator has no fixed order, and callers compare the list with a literal.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace TONARC::Driver::Testing
