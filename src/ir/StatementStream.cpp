#include "StatementStream.h"

#include "syntax_tree/Varint.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace TONARC::IR {

// Items are written whole into one block: the reader passes to the next block only between
// items.
struct StatementStream::Block {
    Block* Next = nullptr;
    std::uint32_t Size = 0;
    std::uint32_t Capacity = 0;

    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(this + 1); }
};

// The first block, with what the writer keeps: it is allocated with the bytes of the first
// block right after it.
struct StatementStream::Head {
    Block* Last = nullptr;
    std::size_t Statements = 0;
    std::size_t Bytes = 0;
    /// The position of the last item written that has one.
    AST::SourceLocation Previous;
    Block First;
};

namespace {

// The kind of an item, in the low bits of its number; an argument's is its type.
constexpr unsigned TagBits = 3;
constexpr unsigned TagMask = (1u << TagBits) - 1;
constexpr unsigned CommandTag = 3;
constexpr unsigned TrackListTag = 4;
static_assert(static_cast<unsigned>(CommandArgument::Type::Text) < CommandTag);

// A number of up to 35 bits takes 5 bytes, and a position at most 10.
constexpr std::uint32_t MostItemBytes = 15;
constexpr std::uint32_t FirstBlockBytes = 32;
constexpr std::uint32_t SmallestBlockBytes = 64;
constexpr std::uint32_t LargestBlockBytes = (std::uint32_t{64} << 10) - 32;

void PutNumber(unsigned char*& out, std::uint64_t value) {
    AST::PutVarint(value, [&out](unsigned char byte) { *out++ = byte; });
}

std::uint64_t GetNumber(const unsigned char*& in) {
    return AST::GetVarint([&in]() { return *in++; });
}

// A position on the line of the one before, not before it, is its distance in columns;
// one on a later line is the lines it is further down and its column; any other is written
// as it is.
enum LocationForm : unsigned { SameLine, LaterLine, Anywhere };

void PutLocation(unsigned char*& out, AST::SourceLocation location, AST::SourceLocation previous) {
    if (location.Line == previous.Line && location.Column >= previous.Column) {
        PutNumber(out, std::uint64_t{location.Column - previous.Column} << 2 | SameLine);
        return;
    }
    if (location.Line > previous.Line) {
        PutNumber(out, std::uint64_t{location.Line - previous.Line - 1} << 2 | LaterLine);
    } else {
        PutNumber(out, std::uint64_t{location.Line} << 2 | Anywhere);
    }
    PutNumber(out, location.Column);
}

AST::SourceLocation GetLocation(const unsigned char*& in, AST::SourceLocation previous) {
    const std::uint64_t first = GetNumber(in);
    const auto value = static_cast<std::uint32_t>(first >> 2);
    switch (first & 3) {
    case SameLine:
        return {previous.Line, std::uint64_t{previous.Column} + value};
    case LaterLine: {
        const std::uint64_t line = std::uint64_t{previous.Line} + value + 1;
        return {line, GetNumber(in)};
    }
    default:
        return {value, GetNumber(in)};
    }
}

} // namespace

namespace {

// Passes to the next block where an item ends one.
template <typename Position> void Settle(Position& at) {
    while (at.At != nullptr && at.Offset == at.At->Size) {
        at.At = at.At->Next;
        at.Offset = 0;
    }
}

// The item at a position, which is left past it.
struct Item {
    unsigned Tag = 0;
    std::uint64_t Value = 0;
    AST::SourceLocation Location;
};

template <typename Position> Item ReadItem(Position& at) {
    const unsigned char* const bytes = at.At->Bytes();
    const unsigned char* in = bytes + at.Offset;
    Item item;
    const std::uint64_t number = GetNumber(in);
    item.Tag = static_cast<unsigned>(number & TagMask);
    item.Value = number >> TagBits;
    if (item.Tag != TrackListTag) {
        item.Location = GetLocation(in, at.Previous);
        at.Previous = item.Location;
    }
    at.Offset = static_cast<std::uint32_t>(in - bytes);
    Settle(at);
    return item;
}

template <typename Position> bool AtArgument(const Position& at) {
    return at.At != nullptr && (at.At->Bytes()[at.Offset] & TagMask) < CommandTag;
}

} // namespace

CommandArgument StatementStream::ArgumentReader::Next() {
    const Item item = ReadItem(At);
    CommandArgument argument;
    argument.Kind = static_cast<CommandArgument::Type>(item.Tag);
    const auto value = static_cast<std::uint32_t>(item.Value);
    argument.Value = argument.Kind == CommandArgument::Type::Integer
                         ? static_cast<std::int32_t>(AST::UnZigZag(value))
                         : static_cast<std::int32_t>(value);
    argument.Location = item.Location;
    return argument;
}

StatementStream::const_iterator::const_iterator(Position at) : At(at) {
    Settle(At);
    Read();
}

StatementStream::const_iterator& StatementStream::const_iterator::operator++() {
    At = Following;
    Read();
    return *this;
}

// A command's count is that of the arguments that follow it, up to the next statement.
void StatementStream::const_iterator::Read() {
    if (At.At == nullptr) {
        return;
    }
    Position next = At;
    const Item item = ReadItem(next);
    Value = Statement{};
    if (item.Tag == CommandTag) {
        Value.Name = static_cast<std::uint32_t>(item.Value);
        Value.Location = item.Location;
    }
    FirstArgument = next;
    std::uint32_t count = 0;
    while (AtArgument(next)) {
        ReadItem(next);
        ++count;
    }
    Value.ArgumentCount = count;
    Following = next;
}

StatementStream::StatementStream(const StatementStream& other) {
    if (other.State == nullptr) {
        return;
    }
    const Head& from = *other.State;
    State = ::new (::operator new(sizeof(Head) + from.First.Capacity)) Head();
    State->Statements = from.Statements;
    State->Bytes = from.Bytes;
    State->Previous = from.Previous;
    State->Last = &State->First;
    for (const Block* block = &from.First; block != nullptr; block = block->Next) {
        Block* copy = State->Last;
        if (block != &from.First) {
            copy = ::new (::operator new(sizeof(Block) + block->Capacity)) Block();
            State->Last->Next = copy;
            State->Last = copy;
        }
        copy->Capacity = block->Capacity;
        copy->Size = block->Size;
        std::memcpy(copy->Bytes(), block->Bytes(), block->Size);
    }
}

StatementStream::StatementStream(StatementStream&& other) noexcept
    : State(std::exchange(other.State, nullptr)) {}

StatementStream& StatementStream::operator=(const StatementStream& other) {
    if (this != &other) {
        StatementStream copy(other);
        swap(copy);
    }
    return *this;
}

StatementStream& StatementStream::operator=(StatementStream&& other) noexcept {
    if (this != &other) {
        clear();
        State = std::exchange(other.State, nullptr);
    }
    return *this;
}

void StatementStream::swap(StatementStream& other) noexcept { std::swap(State, other.State); }

std::size_t StatementStream::size() const noexcept {
    return State == nullptr ? 0 : State->Statements;
}

StatementStream::const_iterator StatementStream::begin() const {
    if (State == nullptr) {
        return {};
    }
    return const_iterator(Position{&State->First, 0, {}});
}

void StatementStream::clear() noexcept {
    if (State == nullptr) {
        return;
    }
    Block* block = State->First.Next;
    while (block != nullptr) {
        Block* next = block->Next;
        block->~Block();
        ::operator delete(static_cast<void*>(block));
        block = next;
    }
    State->~Head();
    ::operator delete(static_cast<void*>(std::exchange(State, nullptr)));
}

// Room for one item at the end of the last block, in a new one where it has too little: each
// new block about as large as the stream so far, up to a size that wastes little.
unsigned char* StatementStream::Room() {
    static_assert(offsetof(Head, First) + sizeof(Block) == sizeof(Head));
    if (State == nullptr) {
        State = ::new (::operator new(sizeof(Head) + FirstBlockBytes)) Head();
        State->First.Capacity = FirstBlockBytes;
        State->Last = &State->First;
    }
    Block* last = State->Last;
    if (last->Capacity - last->Size < MostItemBytes) {
        const auto capacity = static_cast<std::uint32_t>(
            std::clamp<std::size_t>(State->Bytes, SmallestBlockBytes, LargestBlockBytes));
        Block* block = ::new (::operator new(sizeof(Block) + capacity)) Block();
        block->Capacity = capacity;
        last->Next = block;
        State->Last = block;
        last = block;
    }
    return last->Bytes() + last->Size;
}

void StatementStream::Wrote(const unsigned char* end) {
    Block* last = State->Last;
    const auto size = static_cast<std::uint32_t>(end - last->Bytes());
    State->Bytes += size - last->Size;
    last->Size = size;
}

void StatementStream::WriteLocation(unsigned char*& out, AST::SourceLocation location) {
    PutLocation(out, location, State->Previous);
    State->Previous = location;
}

void StatementStream::AddCommand(std::uint32_t name, AST::SourceLocation location) {
    unsigned char* out = Room();
    PutNumber(out, std::uint64_t{name} << TagBits | CommandTag);
    WriteLocation(out, location);
    Wrote(out);
    ++State->Statements;
}

void StatementStream::AddArgument(const CommandArgument& argument) {
    unsigned char* out = Room();
    const std::uint32_t value = argument.Kind == CommandArgument::Type::Integer
                                    ? static_cast<std::uint32_t>(AST::ZigZag(argument.Value))
                                    : static_cast<std::uint32_t>(argument.Value);
    PutNumber(out, std::uint64_t{value} << TagBits | static_cast<unsigned>(argument.Kind));
    WriteLocation(out, argument.Location);
    Wrote(out);
}

void StatementStream::AddTrackList() {
    unsigned char* out = Room();
    PutNumber(out, TrackListTag);
    Wrote(out);
    ++State->Statements;
}

} // namespace TONARC::IR
