#pragma once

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

} // namespace TONARC::Driver
