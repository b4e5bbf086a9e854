#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The fixtures of the end-to-end tests, and what the tests look at in a directory.
namespace TONARC::EndToEnd {

/// Where the fixtures are, made absolute at start while the current directory is the build's.
const std::filesystem::path& DataDirectory();

/// Copies a fixture to the destination, replacing what is there.
void CopyFixture(const std::string& name, const std::filesystem::path& destination);

/// The bytes of a fixture written as hex pairs; "#" starts a comment that runs to the end of
/// the line.
std::string ReadHexFixture(const std::string& name);

/// The names in the directory (UTF-8), sorted.
std::vector<std::string> Listing(const std::filesystem::path& directory);

} // namespace TONARC::EndToEnd
