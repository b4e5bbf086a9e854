/*
 * Turns UTF-8 paths into UTF-16 names for Windows, measuring the absolute form to decide whether
 * the long-path prefix is needed.
 */
#include "WinPath.h"

#include "driver/LongPathPrefix.h"
#include "driver/TextConversion.h"

#include <windows.h>

namespace TONARC::Driver {

namespace {
constexpr std::size_t MaxPathLength = 260;
} // namespace

std::wstring GetFullPath(const std::wstring& path) {
    // Without a buffer the call returns the size with the terminating null; the second call
    // returns the length without it.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return path;
    }
    full.resize(length);
    return full;
}

std::wstring ToPlatformPath(const std::string& path) {
    const std::u16string units = ToUTF16(path);
    const std::wstring wide(units.begin(), units.end());
    // A name already carrying the prefix must not get it twice.
    if (wide.rfind(L"\\\\?\\", 0) == 0) {
        return wide;
    }
    const std::wstring full = GetFullPath(wide);
    if (full.size() < MaxPathLength) {
        return wide;
    }
    const std::u16string prefixed = AddLongPathPrefix(std::u16string(full.begin(), full.end()));
    return std::wstring(prefixed.begin(), prefixed.end());
}

} // namespace TONARC::Driver
