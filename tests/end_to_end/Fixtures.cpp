#include "Fixtures.h"

#include "../driver/TempDirectory.h"

#include <sstream>

namespace TONARC::EndToEnd {

namespace fs = std::filesystem;

const fs::path& DataDirectory() {
    static const fs::path directory = fs::absolute(TONARC_END_TO_END_DATA);
    return directory;
}

void CopyFixture(const std::string& name, const fs::path& destination) {
    fs::copy_file(DataDirectory() / name, destination, fs::copy_options::overwrite_existing);
}

std::string ReadHexFixture(const std::string& name) {
    std::istringstream lines(Driver::Testing::ReadBytes(DataDirectory() / name));
    std::string bytes;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        while (words >> word) {
            bytes.push_back(static_cast<char>(std::stoi(word, nullptr, 16)));
        }
    }
    return bytes;
}

} // namespace TONARC::EndToEnd
