#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace TONARC::Driver {

/// A file could not be fully read or written.
class IOException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A file could not be opened or created; keeps the name as the user gave it.
class FileOpenException : public IOException {
  public:
    explicit FileOpenException(const std::string& fileName)
        : IOException("FileOpenException: Unable to open file '" + fileName + "'"),
          FileName(fileName) {}
    const std::string& GetFileName() const { return FileName; }

  private:
    std::string FileName;
};

/// A source file holds more bytes than the compiler reads; keeps the name as the user gave it.
class FileTooLargeException : public IOException {
  public:
    FileTooLargeException(const std::string& fileName, std::uint64_t limit)
        : IOException("FileTooLargeException: Input file '" + fileName + "' is too large"),
          FileName(fileName), Limit(limit) {}
    const std::string& GetFileName() const { return FileName; }
    std::uint64_t GetLimit() const { return Limit; }

  private:
    std::string FileName;
    std::uint64_t Limit;
};

} // namespace TONARC::Driver
