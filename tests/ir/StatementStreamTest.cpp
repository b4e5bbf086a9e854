/*
 * Writes known statements into a StatementStream and checks that they come back unchanged. Written
 * holds the expected form, Write feeds it to the stream, and ExpectReadsBack walks the stream
 * beside it. One test uses chosen extremes; the other uses a long random stream, and also copies,
 * moves and clears it.
 */
#include "ir/StatementStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

using TONARC::AST::SourceLocation;
using TONARC::IR::CommandArgument;
using TONARC::IR::Statement;
using TONARC::IR::StatementStream;
using Type = CommandArgument::Type;

// Head.ArgumentCount stays 0 here; the count a command must read back with is Arguments.size().
struct Written {
    Statement Head;
    std::vector<CommandArgument> Arguments;
};

// AddArgument names no command, so a command's arguments have to follow its AddCommand before the
// next statement is added.
void Write(StatementStream& stream, const std::vector<Written>& statements) {
    for (const Written& statement : statements) {
        if (statement.Head.IsTrackList()) {
            stream.AddTrackList();
            continue;
        }
        stream.AddCommand(statement.Head.Name, statement.Head.Location);
        for (const CommandArgument& argument : statement.Arguments) {
            stream.AddArgument(argument);
        }
    }
}

// Reads every statement back, and the arguments of every other command only, so that a
// statement is also found past arguments that were not read.
void ExpectReadsBack(const StatementStream& stream, const std::vector<Written>& statements) {
    // A failed ASSERT returns from this helper only; the test that called it goes on.
    ASSERT_EQ(stream.size(), statements.size());
    auto at = stream.begin();
    for (std::size_t i = 0; i < statements.size(); ++i, ++at) {
        ASSERT_NE(at, stream.end()) << i;
        const Written& expected = statements[i];
        EXPECT_EQ(at->Name, expected.Head.Name) << i;
        EXPECT_EQ(at->ArgumentCount, expected.Arguments.size()) << i;
        EXPECT_EQ(at->Location, expected.Head.Location) << i;
        // Statements at odd indexes have just their head compared, and ++at must then step over
        // the unread arguments by itself.
        if (i % 2 == 1) {
            continue;
        }
        StatementStream::ArgumentReader reader = at.Arguments();
        for (std::size_t j = 0; j < expected.Arguments.size(); ++j) {
            const CommandArgument argument = reader.Next();
            EXPECT_EQ(argument.Kind, expected.Arguments[j].Kind) << i << " " << j;
            EXPECT_EQ(argument.Value, expected.Arguments[j].Value) << i << " " << j;
            EXPECT_EQ(argument.Location, expected.Arguments[j].Location) << i << " " << j;
        }
    }
    EXPECT_EQ(at, stream.end());
}

Written Command(std::uint32_t name, SourceLocation at, std::vector<CommandArgument> arguments) {
    return {{name, 0, at}, std::move(arguments)};
}
// Write tells a track list by its head alone, so a default Statement has to answer true to
// IsTrackList. Its default name and position are also what a track list must read back with.
const Written TrackList{};

constexpr std::uint32_t Most = 0xFFFFFFFFu;
constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Highest = std::numeric_limits<std::int32_t>::max();

// Positions that go forward on a line, down lines, back up and back on a line, and the
// extremes of every field, each as it was written.
TEST(StatementStreamTest, ReadsBackEveryStatementAndArgumentAsWritten) {
    // Row order matters, as it makes the jumps between positions. The command named Most - 1 at
    // 3:2 has arguments at 2:9, a line above it, and at 2:3, six columns back. It stands at index
    // 5, so those arguments go unread, and the command at 0:0 after it must still be found.
    const std::vector<Written> statements = {
        TrackList,
        Command(0, {1, 0}, {}),
        Command(7, {1, 4}, {{Type::Integer, 1, {1, 10}}, {Type::Integer, -1, {1, 12}}}),
        TrackList,
        TrackList,
        Command(Most - 1, {3, 2}, {{Type::Text, 5, {2, 9}}, {Type::Real, 0, {2, 3}}}),
        Command(2, {0, 0}, {{Type::Integer, Lowest, {Most, Most}}}),
        Command(3, {Most, 0},
                {{Type::Integer, Highest, {Most, Most}}, {Type::Text, Highest, {0, 0}}}),
        Command(4, {5, 6}, {{Type::Integer, 0, {5, 5}}, {Type::Integer, 0, {5, 5}}}),
        Command(5, {5, 6}, {{Type::Integer, 0, {Most, 0}}}),
        Command(6, {1, Most}, {{Type::Integer, 1, {2, Most}}}),
        Command(1, {9, 9}, {}),
        TrackList,
    };
    StatementStream stream;
    EXPECT_TRUE(stream.empty());
    EXPECT_EQ(stream.begin(), stream.end());
    Write(stream, statements);
    ExpectReadsBack(stream, statements);
}

// Enough statements and arguments to fill many blocks, one command with a long run of
// arguments among them; a copy reads back the same, and stays so as the original grows.
TEST(StatementStreamTest, LongStreamsAndCopies) {
    std::mt19937 random(5);
    std::vector<Written> statements;
    SourceLocation at{1, 0};
    // Commands and arguments share this one moving position. One call in eight or so goes down 1
    // to 3 lines to a column from 0 to 99; the others go 0 to 299 columns right, so a position can
    // also repeat.
    auto next = [&]() {
        if (random() % 8 == 0) {
            at = {at.Line + 1 + random() % 3, random() % 100};
        } else {
            at = {at.Line, at.Column + random() % 300};
        }
        return at;
    };
    for (int i = 0; i < 20000; ++i) {
        if (random() % 16 == 0) {
            statements.push_back(TrackList);
            continue;
        }
        // The reference holds through the inner loop, because statements grows again only on the
        // next pass.
        Written& command = statements.emplace_back(Command(random() % 1000, next(), {}));
        // Each pass adds one statement, so i is also its index. 5000 is even, which means
        // ExpectReadsBack reads this long run argument by argument.
        const std::size_t count = i == 5000 ? 100000 : random() % 4;
        for (std::size_t j = 0; j < count; ++j) {
            const auto kind = static_cast<Type>(random() % 3);
            // Shifting by 0 to 31 bits spreads the values over all magnitudes; a shift of 31
            // leaves just 0 or 1.
            const auto value = static_cast<std::int32_t>(random() >> (random() % 32));
            command.Arguments.push_back({kind, random() % 2 == 0 ? value : -value, next()});
        }
    }
    StatementStream stream;
    Write(stream, statements);
    ExpectReadsBack(stream, statements);

    StatementStream copy = stream;
    ExpectReadsBack(copy, statements);
    const std::vector<Written> more = {Command(1, {1, 1}, {{Type::Integer, 1, {1, 2}}})};
    // Only the original grows here; the copy is compared with the shorter list again to show that
    // they share nothing that changes.
    Write(stream, more);
    ExpectReadsBack(copy, statements);
    StatementStream moved = std::move(copy);
    ExpectReadsBack(moved, statements);
    EXPECT_TRUE(copy.empty());
    // The emptied copy is filled again by assignment, and clearing moved afterwards must not reach
    // it.
    copy = moved;
    moved.clear();
    EXPECT_TRUE(moved.empty());
    ExpectReadsBack(copy, statements);

    // Both go on from where they were, each on its own.
    Write(copy, more);
    std::vector<Written> all = statements;
    all.insert(all.end(), more.begin(), more.end());
    ExpectReadsBack(copy, all);
    // The stream got the extra command before the copy did, so both now hold the same statements.
    ExpectReadsBack(stream, all);
}

} // namespace
