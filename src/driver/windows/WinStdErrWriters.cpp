/*
 * Sends error text to a handle, as UTF-16 on a console and as the given bytes elsewhere, with the
 * writer picked by probing the handle.
 */
#include "WinStdErrWriters.h"

#include "driver/TextConversion.h"

namespace TONARC::Driver {

void WinConsoleStdErrWriter::Write(const std::string& text) {
    const std::u16string units = ToUTF16(text);
    DWORD written = 0;
    ::WriteConsoleW(Handle, units.data(), static_cast<DWORD>(units.size()), &written, nullptr);
}

void WinFileStdErrWriter::Write(const std::string& text) {
    DWORD written = 0;
    ::WriteFile(Handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::unique_ptr<IStdErrWriter> CreateStdErrWriter(HANDLE handle) {
    DWORD mode = 0;
    // GetConsoleMode fails for files, pipes and a missing handle, which therefore get the byte
    // writer.
    if (::GetConsoleMode(handle, &mode) != 0) {
        return std::make_unique<WinConsoleStdErrWriter>(handle);
    }
    return std::make_unique<WinFileStdErrWriter>(handle);
}

std::unique_ptr<IStdErrWriter> CreateStdErrWriter() {
    return CreateStdErrWriter(::GetStdHandle(STD_ERROR_HANDLE));
}

} // namespace TONARC::Driver
