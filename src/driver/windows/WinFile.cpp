#include "driver/File.h"

#include "WinPath.h"
#include "diagnostics/IOException.h"

#include <stdexcept>
#include <windows.h>

namespace TONARC::Driver {

namespace {

constexpr int TemporaryNameAttempts = 100;
// What a replaced output keeps of its attributes.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE ToHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Closes a handle of its own on every way out.
class ScopedHandle {
  public:
    explicit ScopedHandle(HANDLE handle) : Handle(handle) {}
    ~ScopedHandle() {
        if (IsValid()) {
            ::CloseHandle(Handle);
        }
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    bool IsValid() const { return Handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return Handle; }
    // Closes now; false when closing failed.
    bool Close() {
        const HANDLE handle = Handle;
        Handle = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

  private:
    HANDLE Handle;
};

// Opens a name only to ask about the file behind it (links followed), never to read or write.
HANDLE OpenForQuery(const std::wstring& name) {
    return ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The name of the open file itself, after every link.
std::wstring GetFinalName(HANDLE handle) {
    const DWORD size = ::GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED);
    if (size == 0) {
        return {};
    }
    std::wstring name(size, L'\0');
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, name.data(), size, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= size) {
        return {};
    }
    name.resize(length);
    return name;
}

std::wstring DirectoryOf(const std::wstring& name) {
    const std::size_t separator = name.find_last_of(L"\\/");
    return separator == std::wstring::npos ? L"." : name.substr(0, separator);
}

// A new file beside the output, deleted again unless Commit moved it over the output.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::wstring& target) {
        const std::wstring directory = DirectoryOf(target);
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            Name = directory + L"\\.tonarc-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                   std::to_wstring(::GetTickCount64() + attempt) + L".tmp";
            Handle = ::CreateFileW(Name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (Handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
                break;
            }
        }
        Pending = Handle != INVALID_HANDLE_VALUE;
    }
    ~TemporaryFile() {
        if (Handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(Handle);
        }
        if (Pending) {
            ::DeleteFileW(Name.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsCreated() const { return Pending; }

    // Writes and flushes the bytes, gives the file the attributes to keep (those of the file it
    // replaces), and moves it over the target.
    void Commit(const std::vector<std::uint8_t>& bytes, const std::wstring& target,
                DWORD attributes) {
        DWORD written = 0;
        if (bytes.size() > MAXDWORD ||
            ::WriteFile(Handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                        nullptr) == 0 ||
            written != bytes.size() || ::FlushFileBuffers(Handle) == 0) {
            throw IOException("IOException");
        }
        const HANDLE handle = Handle;
        Handle = INVALID_HANDLE_VALUE;
        if (::CloseHandle(handle) == 0 ||
            (attributes != 0 && ::SetFileAttributesW(Name.c_str(), attributes) == 0) ||
            ::MoveFileExW(Name.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
            throw IOException("IOException");
        }
        Pending = false;
    }

  private:
    std::wstring Name;
    HANDLE Handle = INVALID_HANDLE_VALUE;
    bool Pending = false; // created and not yet moved: deleted on the way out
};

void WriteInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    File(path, OpenMode::Write).Write(bytes);
}

} // namespace

File::~File() {
    if (IsOpen()) {
        ::CloseHandle(ToHandle(Handle));
    }
}

void File::Open(const std::string& path, OpenMode mode) {
    if (IsOpen()) {
        throw std::logic_error("File is already opened.");
    }
    const std::wstring name = ToPlatformPath(path);
    const HANDLE handle =
        mode == OpenMode::Read
            ? ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)
            : ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw FileOpenException(path);
    }
    Handle = reinterpret_cast<std::intptr_t>(handle);
}

std::size_t File::ReadPiece(std::uint8_t* buffer, std::size_t size) {
    DWORD count = 0;
    const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    if (::ReadFile(ToHandle(Handle), buffer, wanted, &count, nullptr) == 0) {
        // A pipe whose writer has closed it has simply ended.
        if (::GetLastError() == ERROR_BROKEN_PIPE) {
            return 0;
        }
        // Going on with the bytes read so far would compile a truncated song.
        throw IOException("IOException");
    }
    return count;
}

std::uint64_t File::SizeHint() const {
    LARGE_INTEGER size{};
    if (::GetFileType(ToHandle(Handle)) == FILE_TYPE_DISK &&
        ::GetFileSizeEx(ToHandle(Handle), &size) != 0 && size.QuadPart > 0) {
        return static_cast<std::uint64_t>(size.QuadPart);
    }
    return 0;
}

void File::Write(const std::vector<std::uint8_t>& bytes) {
    if (!IsOpen()) {
        throw std::logic_error("File is not opened yet.");
    }
    DWORD written = 0;
    if (bytes.size() > MAXDWORD ||
        ::WriteFile(ToHandle(Handle), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                    nullptr) == 0 ||
        written != bytes.size()) {
        throw IOException("IOException");
    }
}

void WriteBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::wstring name = ToPlatformPath(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        WriteInPlace(path, bytes);
        return;
    }
    std::wstring target;
    bool exists = false;
    {
        ScopedHandle existing(OpenForQuery(name));
        if (existing.IsValid()) {
            // A device (NUL, CON) or a pipe is written in place, never replaced.
            if (::GetFileType(existing.Get()) != FILE_TYPE_DISK) {
                existing.Close();
                WriteInPlace(path, bytes);
                return;
            }
            target = GetFinalName(existing.Get());
            exists = !target.empty();
        }
    }
    // Only a file that could be written in place may be replaced: not a read-only one, nor one
    // this user may not write.
    DWORD keep = 0;
    if (exists) {
        const DWORD existing = ::GetFileAttributesW(target.c_str());
        ScopedHandle probe(::CreateFileW(target.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (existing == INVALID_FILE_ATTRIBUTES || (existing & FILE_ATTRIBUTE_READONLY) != 0 ||
            !probe.IsValid()) {
            throw FileOpenException(path);
        }
        keep = existing & KeptAttributes;
    } else {
        target = name;
    }
    TemporaryFile temporary(target);
    if (!temporary.IsCreated()) {
        WriteInPlace(path, bytes);
        return;
    }
    temporary.Commit(bytes, target, keep);
}

bool IsSameFile(const std::string& first, const std::string& second) {
    ScopedHandle a(OpenForQuery(ToPlatformPath(first)));
    ScopedHandle b(OpenForQuery(ToPlatformPath(second)));
    BY_HANDLE_FILE_INFORMATION infoA{};
    BY_HANDLE_FILE_INFORMATION infoB{};
    return a.IsValid() && b.IsValid() && ::GetFileInformationByHandle(a.Get(), &infoA) != 0 &&
           ::GetFileInformationByHandle(b.Get(), &infoB) != 0 &&
           infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
           infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
           infoA.nFileIndexLow == infoB.nFileIndexLow;
}

} // namespace TONARC::Driver
