#include "LongPathPrefix.h"

namespace TONARC::Driver {

namespace {
constexpr std::size_t MaxPathLength = 260;
const std::u16string ExtendedPrefix = u"\\\\?\\";
const std::u16string NetworkPrefix = u"\\\\";
} // namespace

std::u16string AddLongPathPrefix(const std::u16string& path) {
    if (path.size() < MaxPathLength ||
        path.compare(0, ExtendedPrefix.size(), ExtendedPrefix) == 0) {
        return path;
    }
    if (path.compare(0, NetworkPrefix.size(), NetworkPrefix) == 0) {
        // \\server\share becomes \\?\UNC\server\share: the path keeps one of its backslashes.
        return ExtendedPrefix + u"UNC" + path.substr(1);
    }
    return ExtendedPrefix + path;
}

} // namespace TONARC::Driver
