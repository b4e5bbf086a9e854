#pragma once

#include <filesystem>
#include <string>

// The fixtures of the end-to-end tests.
namespace TONARC::EndToEnd {

/// Where the fixtures are, made absolute at start while the current directory is the build's.
const std::filesystem::path& DataDirectory();

/// Copies a fixture to the destination, replacing what is there.
void CopyFixture(const std::string& name, const std::filesystem::path& destination);

/// The bytes of a fixture written as hex pairs; "#" starts a comment that runs to the end of
/// the line.
std::string ReadHexFixture(const std::string& name);

} // namespace TONARC::EndToEnd
