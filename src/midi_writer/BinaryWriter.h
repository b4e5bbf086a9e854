#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace TONARC::Binary {

/// A growable byte buffer with big-endian integer appends.
class BinaryWriter {
  public:
    BinaryWriter() = default;
    /// Continues a buffer that another writer has handed over.
    explicit BinaryWriter(std::vector<std::uint8_t> bytes) : Bytes(std::move(bytes)) {}
    virtual ~BinaryWriter() = default;

    /// Makes room for n bytes in all, so that appending up to them moves nothing.
    void Reserve(std::size_t n);

    void AppendByte(std::uint8_t b) { Bytes.push_back(b); }
    void AppendBytes(const std::vector<std::uint8_t>& v) { AppendBytes(v.data(), v.size()); }
    void AppendBytes(const std::uint8_t* data, std::size_t size);
    /// The characters without a terminator: "MThd" appends 4 bytes.
    void AppendString(std::string_view s);
    /// Bits 15..8, then 7..0; higher bits are dropped.
    void AppendUInt16(std::uint32_t n);
    void AppendUInt32(std::uint32_t n);

    const std::vector<std::uint8_t>& GetBytes() const { return Bytes; }
    /// Hands the buffer over and leaves this writer empty.
    std::vector<std::uint8_t> TakeBytes() { return std::move(Bytes); }

  protected:
    /// For encoders that write through a cursor and trim the buffer afterwards.
    std::vector<std::uint8_t>& Buffer() { return Bytes; }

  private:
    std::vector<std::uint8_t> Bytes;
};

} // namespace TONARC::Binary
