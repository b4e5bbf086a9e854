#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace TONARC::AST {

/// A note or rest as the parser read it, so that the converter need not read its text again:
/// its place in the text, its name, octave, length and marks; a note whose parts do not fit
/// here is read again from the text (ReadAgain). A repeat ("*" or "%" as its Name, its count
/// in Modifier) is a record followed by the records of the groups of its operand, Length of
/// them; so is a sequence in parentheses ("("), of its groups, where it is an operand of a
/// group and not a single small node. A repeat of nothing, or of zero times, makes nothing and
/// reports nothing, and has no records.
struct NoteRecord {
    enum Flag : std::uint8_t {
        /// A line feed lies between the record before it in the run, or the run's beginning,
        /// and this one (or may: it is never missing where one does).
        LineFed = 1,
        /// Another operand of the group begun by the records before it: it starts with them.
        Joined = 2,
        HasOctave = 4,
        HasLength = 8,
        /// The length's number has a divisor, or dots, in Modifier.
        Divided = 16,
        Dotted = 32,
        ReadAgain = 64,
        /// A repeat or a sequence, followed by the records it holds.
        Holds = 128,
    };
    /// Where the note, the repeat's count or the "(" is, in bytes from the beginning of its run.
    std::uint32_t Offset = 0;
    /// The length's number; for a repeat or a sequence, the number of records of its operand.
    std::uint32_t Length = 0;
    /// The length's divisor or its number of dots; a repeat's count.
    std::uint16_t Modifier = 0;
    std::uint8_t Flags = 0;
    /// The letter of a note, R for a rest, "*" or "%" for a repeat, "(" for a sequence.
    char Name = 0;
    /// Sharps minus flats.
    std::int8_t Minor = 0;
    /// 0 to 10, with HasOctave.
    std::int8_t Octave = 0;
    /// The number of accent marks.
    std::uint8_t Accent = 0;
    /// Staccato marks minus tenuto marks.
    std::int8_t Articulation = 0;
};
static_assert(sizeof(NoteRecord) == 16);

/// Whether the record holds others after it: a repeat or a sequence.
inline bool HoldsRecords(const NoteRecord& record) {
    return (record.Flags & NoteRecord::Holds) != 0;
}

/// The records of the notes of one phrase, in the order they were read: appended one by one,
/// never moved, so that a run refers to its records by their numbers.
class NoteRecords {
  public:
    static constexpr std::size_t ChunkRecords = std::size_t{1} << 12;

    std::size_t size() const { return Size; }
    NoteRecord& operator[](std::size_t index) {
        return Chunks[index / ChunkRecords][index % ChunkRecords];
    }
    const NoteRecord& operator[](std::size_t index) const {
        return Chunks[index / ChunkRecords][index % ChunkRecords];
    }
    NoteRecord& Append() {
        if (Size == Chunks.size() * ChunkRecords) {
            Chunks.push_back(std::make_unique<NoteRecord[]>(ChunkRecords));
        }
        NoteRecord& record = (*this)[Size++];
        record = NoteRecord{};
        return record;
    }
    /// Drops the records from the given number on.
    void Truncate(std::size_t size) {
        if (size < Size) {
            Size = size;
        }
    }
    /// Drops every record; the memory of all but the first chunk goes back to the heap.
    void Clear() {
        Size = 0;
        if (Chunks.size() > 1) {
            Chunks.resize(1);
            Chunks.shrink_to_fit();
        }
    }

  private:
    std::vector<std::unique_ptr<NoteRecord[]>> Chunks;
    std::size_t Size = 0;
};

/// The record after the one at index and all it holds.
inline std::size_t NextRecord(const NoteRecords& records, std::size_t index) {
    const NoteRecord& record = records[index];
    return index + 1 + (HoldsRecords(record) ? record.Length : 0);
}

} // namespace TONARC::AST
