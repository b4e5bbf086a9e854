/*
 * Appends raw bytes, characters and big-endian integers to the end of one growing buffer.
 */
#include "BinaryWriter.h"

#include "memory/HugePages.h"

namespace TONARC::Binary {

void BinaryWriter::Reserve(std::size_t n) {
    // Reserving comes first because the advice covers the vector's capacity and is meant for
    // memory not yet touched.
    Bytes.reserve(n);
    Memory::AdviseHugePagesFor(Bytes);
}

void BinaryWriter::AppendBytes(const std::uint8_t* data, std::size_t size) {
    Bytes.insert(Bytes.end(), data, data + size);
}

void BinaryWriter::AppendString(std::string_view s) {
    for (char c : s) {
        Bytes.push_back(static_cast<std::uint8_t>(c));
    }
}

void BinaryWriter::AppendUInt16(std::uint32_t n) {
    // Shifting makes the order independent of the host: 0x1234 appends 12, then 34.
    Bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    Bytes.push_back(static_cast<std::uint8_t>(n));
}

void BinaryWriter::AppendUInt32(std::uint32_t n) {
    Bytes.push_back(static_cast<std::uint8_t>(n >> 24));
    Bytes.push_back(static_cast<std::uint8_t>(n >> 16));
    Bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    Bytes.push_back(static_cast<std::uint8_t>(n));
}

} // namespace TONARC::Binary
