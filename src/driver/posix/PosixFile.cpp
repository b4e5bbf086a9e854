#include "driver/File.h"

#include "diagnostics/IOException.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace TONARC::Driver {

namespace {

constexpr int MaxLinkHops = 40;

int ToDescriptor(std::intptr_t handle) { return static_cast<int>(handle); }

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a write through `path` ends up at: symbolic links are followed (relative targets
// from the link's own directory), so the file they point to is replaced and the link stays.
// Tells whether that name exists, and then what it is.
std::string FollowLinks(std::string path, struct stat& status, bool& exists) {
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        if (::lstat(path.c_str(), &status) != 0) {
            exists = false;
            return path;
        }
        if (!S_ISLNK(status.st_mode)) {
            exists = true;
            return path;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0 || static_cast<std::size_t>(length) == sizeof target) {
            break;
        }
        const std::string next(target, static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
    }
    exists = ::stat(path.c_str(), &status) == 0;
    return path;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A new file beside the output, removed again unless Commit renamed it over the output.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target)
        : Name(DirectoryOf(target) + "/.tonarc-XXXXXX") {
        Descriptor = ::mkostemp(Name.data(), O_CLOEXEC);
        Pending = Descriptor >= 0;
    }
    ~TemporaryFile() {
        if (Descriptor >= 0) {
            ::close(Descriptor);
        }
        if (Pending) {
            ::unlink(Name.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsCreated() const { return Descriptor >= 0; }

    // Writes the bytes with the mode (and, where allowed, the owner) of the file it replaces,
    // closes the file and puts it in the target's place. Every byte is written and the close
    // is checked, but nothing is forced to the disk: keeping a file through a power loss is the
    // file system's job, and waiting for the disk would cost more than compiling a small song.
    void Commit(const std::vector<std::uint8_t>& bytes, const struct stat* replaced,
                const std::string& target) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(Descriptor, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                throw IOException("IOException");
            }
            done += static_cast<std::size_t>(written);
        }
        if (replaced != nullptr &&
            (replaced->st_uid != ::geteuid() || replaced->st_gid != ::getegid())) {
            // Works only for a privileged user or a group of one's own; otherwise the new file
            // belongs to whoever wrote it.
            [[maybe_unused]] const int ignored =
                ::fchown(Descriptor, replaced->st_uid, replaced->st_gid);
        }
        const mode_t mode =
            replaced != nullptr ? replaced->st_mode & 07777 : 0666 & ~CurrentUmask();
        if (::fchmod(Descriptor, mode) != 0) {
            throw IOException("IOException");
        }
        const int descriptor = Descriptor;
        Descriptor = -1;
        if (::close(descriptor) != 0) {
            throw IOException("IOException");
        }
        if (replaced != nullptr && Exchange(target)) {
            return;
        }
        if (::rename(Name.c_str(), target.c_str()) != 0) {
            throw IOException("IOException");
        }
        Pending = false;
    }

  private:
    // Swaps the new file with the existing target in one step and removes the old one, now
    // under the temporary name. Renaming over an existing file makes some file systems start
    // writing the new file out at once, which costs more than compiling a small song; the swap
    // is as atomic: at every moment the target names either the old file or the whole new one.
    // False where the swap cannot be made: then a plain rename follows.
    bool Exchange(const std::string& target) {
#if defined(RENAME_EXCHANGE)
        if (::renameat2(AT_FDCWD, Name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
            return false;
        }
        if (::unlink(Name.c_str()) != 0) {
            // What came out is no file that can be removed (the target was changed meanwhile):
            // it goes back, and the new file is removed on the way out.
            ::renameat2(AT_FDCWD, Name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
            throw IOException("IOException");
        }
        Pending = false;
        return true;
#else
        (void)target;
        return false;
#endif
    }

    std::string Name;
    int Descriptor = -1;
    bool Pending = false; // created and not yet renamed: removed on the way out
};

void WriteInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    File(path, OpenMode::Write).Write(bytes);
}

} // namespace

File::~File() {
    if (IsOpen()) {
        ::close(ToDescriptor(Handle));
    }
}

void File::Open(const std::string& path, OpenMode mode) {
    if (IsOpen()) {
        throw std::logic_error("File is already opened.");
    }
    const int flags =
        mode == OpenMode::Read ? O_RDONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    const int descriptor = ::open(path.c_str(), flags, 0666);
    if (descriptor < 0) {
        throw FileOpenException(path);
    }
    // A directory opens read-only on POSIX, but it is no file to read: refuse it as if the
    // open had failed.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        throw FileOpenException(path);
    }
    Handle = descriptor;
    OpenedSize = S_ISREG(status.st_mode) && status.st_size > 0
                     ? static_cast<std::uint64_t>(status.st_size)
                     : 0;
}

std::size_t File::ReadPiece(std::uint8_t* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(ToDescriptor(Handle), buffer, size);
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        // Going on with the bytes read so far would compile a truncated song.
        if (errno != EINTR) {
            throw IOException("IOException");
        }
    }
}

// Only a hint: a file that grows after it was opened is still read to its end.
std::uint64_t File::SizeHint() const { return OpenedSize; }

void File::Write(const std::vector<std::uint8_t>& bytes) {
    if (!IsOpen()) {
        throw std::logic_error("File is not opened yet.");
    }
    const ssize_t written = ::write(ToDescriptor(Handle), bytes.data(), bytes.size());
    if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
        throw IOException("IOException");
    }
}

void WriteBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    struct stat status {};
    bool exists = false;
    const std::string target = FollowLinks(path, status, exists);
    if (exists && !S_ISREG(status.st_mode)) {
        WriteInPlace(path, bytes);
        return;
    }
    // Only a file that could be written in place may be replaced.
    if (exists) {
        const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0) {
            throw FileOpenException(path);
        }
        ::close(probe);
    }
    TemporaryFile temporary(target);
    if (!temporary.IsCreated()) {
        WriteInPlace(path, bytes);
        return;
    }
    temporary.Commit(bytes, exists ? &status : nullptr, target);
}

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace TONARC::Driver
