#pragma once

#include "syntax_tree/AST.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace TONARC::IR {

/// A command, or the place of the next track list. A command's arguments follow it in its
/// composition's stream; its name is among the module's texts.
struct Statement {
    static constexpr std::uint32_t TrackListName = 0xFFFFFFFFu;
    std::uint32_t Name = TrackListName;
    std::uint32_t ArgumentCount = 0;
    AST::SourceLocation Location;

    bool IsTrackList() const { return Name == TrackListName; }
};

/// A command argument as most are, a small number, or an index into the module's texts or
/// reals.
struct CommandArgument {
    enum class Type : std::uint8_t { Integer, Real, Text };
    Type Kind = Type::Integer;
    std::int32_t Value = 0;
    AST::SourceLocation Location;
};

/// The statements of a composition and the arguments of its commands, in source order, as a
/// few bytes each: a composition can hold millions of commands, or one with millions of
/// arguments, each written in two or three bytes of source. Every item - a command, an
/// argument, the place of a track list - is a number that tells its kind and its value, then
/// (but for a track list) its position, as the distance from the position before it where
/// that is on the same line. Arguments are added one by one after their command, so that no
/// command need be held whole; the bytes live in blocks that are never moved or copied to
/// grow. Read in order, it gives back the statements and arguments as they were added.
class StatementStream {
    struct Block;
    struct Head;

  public:
    /// Where an item begins, with the position of the item before it, which its own position
    /// is written against.
    struct Position {
        const Block* At = nullptr;
        std::uint32_t Offset = 0;
        AST::SourceLocation Previous;
    };

    /// Reads the arguments of one command in order.
    class ArgumentReader {
      public:
        explicit ArgumentReader(Position at) : At(at) {}
        /// The next argument; there are as many as the command's count.
        CommandArgument Next();

      private:
        Position At;
    };

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Statement;
        using difference_type = std::ptrdiff_t;
        using pointer = const Statement*;
        using reference = const Statement&;

        const_iterator() = default;
        explicit const_iterator(Position at);

        reference operator*() const { return Value; }
        pointer operator->() const { return &Value; }
        /// The arguments of the statement the iterator is at.
        ArgumentReader Arguments() const { return ArgumentReader(FirstArgument); }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.At.At == b.At.At && a.At.Offset == b.At.Offset;
        }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) {
            return !(a == b);
        }

      private:
        void Read();

        Position At;
        Statement Value;
        Position FirstArgument;
        Position Following;
    };
    using iterator = const_iterator;

    StatementStream() noexcept = default;
    StatementStream(const StatementStream& other);
    StatementStream(StatementStream&& other) noexcept;
    StatementStream& operator=(const StatementStream& other);
    StatementStream& operator=(StatementStream&& other) noexcept;
    ~StatementStream() { clear(); }

    void swap(StatementStream& other) noexcept;

    /// Appends a command, whose arguments are the ones added after it.
    void AddCommand(std::uint32_t name, AST::SourceLocation location);
    /// Appends an argument to the last command.
    void AddArgument(const CommandArgument& argument);
    void AddTrackList();

    /// The number of statements.
    std::size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    const_iterator begin() const;
    const_iterator end() const { return {}; }
    void clear() noexcept;

  private:
    unsigned char* Room();
    void Wrote(const unsigned char* end);
    void WriteLocation(unsigned char*& out, AST::SourceLocation location);

    Head* State = nullptr;
};

} // namespace TONARC::IR
