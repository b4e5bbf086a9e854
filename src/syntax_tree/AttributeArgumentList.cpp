/*
 * Packs attribute arguments into a compact byte string and reads them back one at a time.
 * Builder::Add appends the arguments, Finish hands the bytes to Assign, and Assign keeps them
 * inside Word or in a heap block that Word points to. Iterators decode through Reader, which has
 * to follow the order of Add field by field. Both sides carry a running line and column that start
 * at 0, so an argument can only be decoded after those before it.
 */
#include "AttributeArgumentList.h"
#include "InPlaceWord.h"
#include "Varint.h"

#include "AST.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace TONARC::AST {

// Each argument: a byte of flags, its name, its position, the literal's position unless it is
// the same, then the value. A position on the line of the position before (a flag says so)
// gives the column as a difference from it; otherwise the difference of the lines, then the
// column as it is.
namespace {

// The kinds equal the alternative indexes of Literal::Value, because Add stores index() as the low
// two bits. Reordering the variant would change what packed bytes mean.
constexpr unsigned KindMask = 3;
constexpr unsigned KindInt = 0;
constexpr unsigned KindDouble = 1;
// Any other kind is a string.
constexpr unsigned HasName = 4;
constexpr unsigned LiteralAtArgument = 8;
constexpr unsigned ArgumentOnSameLine = 16;
constexpr unsigned LiteralOnSameLine = 32;

// The heap block: the number of bytes, then the bytes.
struct HeapBytes {
    // Its alignment keeps a block's address even, which leaves the lowest bit of Word free to mark
    // bytes held in place.
    std::size_t Size;
};

void PutNumber(std::string& out, std::uint64_t value) {
    PutVarint(value, [&out](unsigned char byte) { out.push_back(static_cast<char>(byte)); });
}

void PutText(std::string& out, std::string_view text) {
    PutNumber(out, text.size());
    out.append(text);
}

// Moves line and column on to the position written, so the next one is counted from here. The
// differences are taken in 64 bits because a column or line may be smaller than the one before.
// The bytes do not tell which form was used; the caller's flag must.
void PutPosition(std::string& out, SourceLocation at, std::uint32_t& line, std::uint32_t& column) {
    if (at.Line == line) {
        PutNumber(out, ZigZag(std::int64_t{at.Column} - column));
    } else {
        PutNumber(out, ZigZag(std::int64_t{at.Line} - line));
        PutNumber(out, at.Column);
    }
    line = at.Line;
    column = at.Column;
}

// Reads what the builder wrote; the bytes are never taken from outside.
class Reader {
  public:
    Reader(const char* at, const char* end, std::uint32_t line, std::uint32_t column)
        : At(at), End(end), Line(line), Column(column) {}

    AttributeArgument Read() {
        AttributeArgument argument;
        const unsigned flags = Byte();
        if ((flags & HasName) != 0) {
            argument.Name = std::string(Text());
        }
        argument.Location = Position(Line, Column, (flags & ArgumentOnSameLine) != 0);
        // A literal is counted from its own argument, not from the argument before, as Add writes
        // it.
        argument.Value.Location = (flags & LiteralAtArgument) != 0
                                      ? argument.Location
                                      : Position(argument.Location.Line, argument.Location.Column,
                                                 (flags & LiteralOnSameLine) != 0);
        // The next argument is counted from this literal, matching where Add leaves LastLine and
        // LastColumn.
        Line = argument.Value.Location.Line;
        Column = argument.Value.Location.Column;
        switch (flags & KindMask) {
        case KindInt:
            argument.Value.Value = static_cast<std::int32_t>(UnZigZag(Number()));
            break;
        case KindDouble: {
            double value = 0;
            Need(sizeof value);
            std::memcpy(&value, At, sizeof value);
            At += sizeof value;
            argument.Value.Value = value;
            break;
        }
        default:
            argument.Value.Value = std::string(Text());
            break;
        }
        return argument;
    }

    /// Passes over an argument as Read would, without making it.
    void Skip() {
        // Must consume exactly the bytes Read does and leave the same running position, or every
        // later argument decodes wrongly.
        const unsigned flags = Byte();
        if ((flags & HasName) != 0) {
            Text();
        }
        SourceLocation at = Position(Line, Column, (flags & ArgumentOnSameLine) != 0);
        if ((flags & LiteralAtArgument) == 0) {
            at = Position(at.Line, at.Column, (flags & LiteralOnSameLine) != 0);
        }
        Line = at.Line;
        Column = at.Column;
        if ((flags & KindMask) == KindInt) {
            Number();
        } else if ((flags & KindMask) == KindDouble) {
            Need(sizeof(double));
            At += sizeof(double);
        } else {
            Text();
        }
    }

    const char* Where() const { return At; }
    std::uint32_t GetLine() const { return Line; }
    std::uint32_t GetColumn() const { return Column; }

  private:
    void Need(std::size_t count) const {
        // Compares with the bytes left instead of advancing At first, so a huge count cannot carry
        // the pointer out of range.
        if (static_cast<std::size_t>(End - At) < count) {
            throw std::logic_error("AttributeArgumentList: truncated argument");
        }
    }
    unsigned Byte() {
        Need(1);
        return static_cast<unsigned char>(*At++);
    }
    std::uint64_t Number() {
        return GetVarint([this]() { return Byte(); });
    }
    std::string_view Text() {
        const std::uint64_t size = Number();
        Need(size);
        // The view points into the packed bytes; Read copies it into a string so that the argument
        // does not depend on the list.
        const std::string_view text(At, size);
        At += size;
        return text;
    }
    SourceLocation Position(std::uint32_t line, std::uint32_t column, bool sameLine) {
        SourceLocation at;
        if (sameLine) {
            at.Line = line;
            at.Column = static_cast<std::uint32_t>(column + UnZigZag(Number()));
        } else {
            at.Line = static_cast<std::uint32_t>(line + UnZigZag(Number()));
            at.Column = static_cast<std::uint32_t>(Number());
        }
        return at;
    }

    const char* At;
    const char* End;
    std::uint32_t Line;
    std::uint32_t Column;
};

} // namespace

void AttributeArgumentList::Builder::Add(const AttributeArgument& argument) {
    const bool literalAtArgument = argument.Value.Location == argument.Location;
    unsigned flags = static_cast<unsigned>(argument.Value.Value.index());
    flags |= argument.Name ? HasName : 0;
    flags |= literalAtArgument ? LiteralAtArgument : 0;
    flags |= argument.Location.Line == LastLine ? ArgumentOnSameLine : 0;
    flags |= argument.Value.Location.Line == argument.Location.Line ? LiteralOnSameLine : 0;
    Bytes.push_back(static_cast<char>(flags));
    if (argument.Name) {
        PutText(Bytes, *argument.Name);
    }
    PutPosition(Bytes, argument.Location, LastLine, LastColumn);
    if (!literalAtArgument) {
        PutPosition(Bytes, argument.Value.Location, LastLine, LastColumn);
    }
    if (const auto* number = std::get_if<std::int32_t>(&argument.Value.Value)) {
        PutNumber(Bytes, ZigZag(*number));
    } else if (const auto* real = std::get_if<double>(&argument.Value.Value)) {
        char bytes[sizeof *real];
        // The double is kept bit for bit. As lists compare by bytes, 0.0 and -0.0 make unequal
        // lists.
        std::memcpy(bytes, real, sizeof *real);
        Bytes.append(bytes, sizeof bytes);
    } else {
        PutText(Bytes, std::get<std::string>(argument.Value.Value));
    }
}

AttributeArgumentList AttributeArgumentList::Builder::Finish() {
    AttributeArgumentList list;
    list.Assign(Bytes);
    Bytes = std::string();
    LastLine = 0;
    LastColumn = 0;
    return list;
}

AttributeArgumentList::AttributeArgumentList(const std::vector<AttributeArgument>& arguments) {
    Builder builder;
    for (const auto& argument : arguments) {
        builder.Add(argument);
    }
    *this = builder.Finish();
}

AttributeArgumentList::AttributeArgumentList(const AttributeArgumentList& other) {
    // Word already holds EmptyWord from its initializer, so the Release inside Assign frees
    // nothing.
    Assign(other.Bytes());
}

AttributeArgumentList& AttributeArgumentList::operator=(const AttributeArgumentList& other) {
    if (this != &other) {
        // The copy is made before anything is released, so if its allocation throws, this list
        // keeps its old arguments.
        AttributeArgumentList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

AttributeArgumentList& AttributeArgumentList::operator=(AttributeArgumentList&& other) noexcept {
    if (this != &other) {
        Release();
        Word = other.Word;
        // Leaves the block with one owner; otherwise both destructors would delete it.
        other.Word = EmptyWord;
    }
    return *this;
}

std::size_t AttributeArgumentList::size() const {
    std::size_t count = 0;
    for (auto it = begin(); it != end(); ++it) {
        ++count;
    }
    return count;
}

// The index must be below size(). Past the end, Reader finds no flag byte and throws
// std::logic_error, where at() throws std::out_of_range.
AttributeArgument AttributeArgumentList::operator[](std::size_t index) const {
    auto it = begin();
    for (std::size_t i = 0; i < index; ++i) {
        ++it;
    }
    return *it;
}

AttributeArgument AttributeArgumentList::at(std::size_t index) const {
    auto it = begin();
    for (std::size_t i = 0; i < index && it != end(); ++i) {
        ++it;
    }
    if (it == end()) {
        throw std::out_of_range("AttributeArgumentList::at");
    }
    return *it;
}

// The iterator points into the heap block or, for a short list, into the list object itself, so it
// must not be used after the list is moved, assigned to or destroyed.
AttributeArgumentList::const_iterator AttributeArgumentList::begin() const {
    const std::string_view bytes = Bytes();
    return {bytes.data(), bytes.data() + bytes.size()};
}

// Its running position stays 0, which does no harm as iterators compare by address alone.
AttributeArgumentList::const_iterator AttributeArgumentList::end() const {
    const std::string_view bytes = Bytes();
    return {bytes.data() + bytes.size(), bytes.data() + bytes.size()};
}

AttributeArgument AttributeArgumentList::const_iterator::operator*() const {
    return Reader(At, End, LastLine, LastColumn).Read();
}

AttributeArgumentList::const_iterator& AttributeArgumentList::const_iterator::operator++() {
    // Decodes from the same place as operator*, which does not advance; only here are the address
    // and running position carried forward.
    Reader reader(At, End, LastLine, LastColumn);
    reader.Skip();
    At = reader.Where();
    LastLine = reader.GetLine();
    LastColumn = reader.GetColumn();
    return *this;
}

std::string_view AttributeArgumentList::Bytes() const noexcept {
    if ((Word & 1) != 0) {
        // The first byte in memory must be the low byte of Word, holding the size and the mark.
        // Three bytes give 3 << 1 | 1 = 7, and 7 >> 1 & 7 gives 3 again; the mask cuts off the
        // content bytes above.
        return {reinterpret_cast<const char*>(&Word) + 1, static_cast<std::size_t>(Word >> 1 & 7)};
    }
    const auto* block = reinterpret_cast<const HeapBytes*>(static_cast<std::uintptr_t>(Word));
    return {reinterpret_cast<const char*>(block + 1), block->Size};
}

void AttributeArgumentList::Assign(std::string_view bytes) {
    // The old block goes first, so bytes must not be a view into this same list.
    Release();
    if (bytes.size() <= InPlaceBytes) {
        // Unused bytes stay zero, and a size of 0 gives exactly EmptyWord.
        std::uint64_t word = static_cast<std::uint64_t>(bytes.size()) << 1 | 1;
        std::memcpy(reinterpret_cast<char*>(&word) + 1, bytes.data(), bytes.size());
        Word = word;
        return;
    }
    // One element for the size, then the bytes rounded up to whole elements: with an 8-byte
    // size_t, 10 bytes take 1 + 17 / 8 = 3 elements.
    const std::size_t words = 1 + (bytes.size() + sizeof(HeapBytes) - 1) / sizeof(HeapBytes);
    auto* block = new HeapBytes[words];
    block->Size = bytes.size();
    std::memcpy(block + 1, bytes.data(), bytes.size());
    Word = reinterpret_cast<std::uintptr_t>(block);
}

void AttributeArgumentList::Release() noexcept {
    if ((Word & 1) == 0) {
        delete[] reinterpret_cast<HeapBytes*>(static_cast<std::uintptr_t>(Word));
    }
    // EmptyWord has the mark bit set, so a second Release deletes nothing.
    Word = EmptyWord;
}

} // namespace TONARC::AST
