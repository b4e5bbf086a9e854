#include "syntax_tree/AST.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace TONARC::AST;

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(NodeArenaTest, HandsOutAlignedBlocksThatDoNotOverlap) {
    NodeArena arena;
    std::uintptr_t previousEnd = 0;
    const std::size_t sizes[] = {1, 3, 8, 24, 1, 100, 7};
    const std::size_t alignments[] = {1, 2, 8, 16, 4, 8, 64};
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(i);
        const auto address = Address(arena.Allocate(sizes[i], alignments[i]));
        EXPECT_EQ(address % alignments[i], 0u);
        EXPECT_GE(address, previousEnd);
        previousEnd = address + sizes[i];
    }
}

// Only the block handed out last is handed out again once given back; any other stays taken
// until the reset.
TEST(NodeArenaTest, HandsOutTheLastBlockAgainOnceItIsGivenBack) {
    NodeArena arena;
    void* first = arena.Allocate(32, 8);
    void* last = arena.Allocate(40, 8);
    arena.Deallocate(first, 32);
    void* next = arena.Allocate(40, 8);
    EXPECT_GT(Address(next), Address(last));
    arena.Deallocate(next, 40);
    EXPECT_EQ(arena.Allocate(24, 8), next);
}

// A statement's sequence held in the arena and dropped gives back its own memory and, when
// nothing came after, the memory of its items too: the next sequence takes the same place.
TEST(NodeArenaTest, AnOptionalNodeDroppedGivesItsMemoryBack) {
    NodeArena arena;
    NoteSequence sequence;
    UseArena(sequence, arena);
    sequence.Notes.reserve(3);
    const auto items = Address(sequence.Notes.data());
    OptionalNode<NoteSequence> held;
    held.Emplace(std::move(sequence), &arena);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->Notes.get_allocator().GetArena(), &arena);
    held.reset();
    EXPECT_FALSE(held.has_value());
    EXPECT_EQ(Address(arena.Allocate(8, 8)), items);

    // Copies are on the heap and leave the arena alone.
    NoteSequence other;
    UseArena(other, arena);
    other.Notes.emplace_back(std::in_place_index<4>);
    OptionalNode<NoteSequence> inArena;
    inArena.Emplace(std::move(other), &arena);
    const OptionalNode<NoteSequence> copy = inArena;
    EXPECT_EQ(copy->Notes.get_allocator().GetArena(), nullptr);
    EXPECT_EQ(copy->Notes.size(), 1u);
}

TEST(NodeArenaTest, ReusesItsMemoryAfterAReset) {
    NodeArena arena;
    auto fill = [&arena] {
        for (int i = 0; i < 10000; ++i) {
            arena.Allocate(48, 8);
        }
        arena.Allocate(std::size_t{1} << 20, 16);
    };
    fill();
    const std::size_t reserved = arena.ReservedBytes();
    EXPECT_GE(reserved, 10000u * 48 + (std::size_t{1} << 20));
    for (int round = 0; round < 3; ++round) {
        arena.Reset();
        fill();
        EXPECT_EQ(arena.ReservedBytes(), reserved);
    }
}

// Chunks grow with what is asked of them, up to a limit of 16 MiB, and a block larger than any
// chunk gets one of its own size: what the arena holds exceeds what it handed out by less than
// the largest chunk, where doubling without limit would hold up to twice as much.
TEST(NodeArenaTest, GrowsWithoutDoublingItsWaste) {
    struct Case {
        const char* Name;
        std::size_t Block;
        std::size_t Count;
    };
    const Case cases[] = {
        {"many small blocks", 40, 1000000},
        {"blocks of a megabyte", std::size_t{1} << 20, 100},
        {"blocks larger than any chunk", std::size_t{20} << 20, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        NodeArena arena;
        for (std::size_t i = 0; i < c.Count; ++i) {
            arena.Allocate(c.Block, 8);
        }
        const std::size_t used = c.Block * c.Count;
        EXPECT_GE(arena.ReservedBytes(), used);
        // Unused: the rest of the chunk in use, at most the largest chunk, and the ends of
        // full chunks, each smaller than a block.
        EXPECT_LE(arena.ReservedBytes(), used + (std::size_t{16} << 20));
    }
}

// A long sequence grows by doubling; each buffer it outgrows goes back to the heap, so the arena
// ends up holding the last buffer and little else, also after a reset and a second growth.
TEST(NodeArenaTest, AGrowingSequenceLeavesNoBufferBehind) {
    NodeArena arena;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        NoteSequence sequence;
        UseArena(sequence, arena);
        for (int i = 0; i < 100000; ++i) {
            sequence.Notes.emplace_back(std::in_place_index<0>);
        }
        const std::size_t last = sequence.Notes.capacity() * sizeof(NoteSequenceItem);
        EXPECT_GE(arena.ReservedBytes(), last);
        EXPECT_LE(arena.ReservedBytes(), last + (std::size_t{1} << 20));
        arena.Reset();
        EXPECT_LT(arena.ReservedBytes(), std::size_t{1} << 20);
    }
}

TEST(NodeArenaTest, SequencesMadeInAnArenaVectorUseThatArena) {
    NodeArena arena;
    NoteSequence sequence;
    UseArena(sequence, arena);
    ASSERT_EQ(sequence.Notes.get_allocator().GetArena(), &arena);

    // Made in place, in the arena vector: the group's and the repeat's sequences, and the
    // sequences made in those, take their memory from the arena too.
    auto& group = std::get<1>(sequence.Notes.emplace_back(std::in_place_index<1>));
    auto& inner = group.Sequences.emplace_back();
    auto& repeat = std::get<3>(inner.Notes.emplace_back(std::in_place_index<3>));
    EXPECT_EQ(group.Sequences.get_allocator().GetArena(), &arena);
    EXPECT_EQ(inner.Notes.get_allocator().GetArena(), &arena);
    EXPECT_EQ(repeat.Sequences.get_allocator().GetArena(), &arena);

    // A copy is the heap's and independent of the arena, which may then be reset.
    const NoteSequence copy = sequence;
    EXPECT_EQ(copy.Notes.get_allocator().GetArena(), nullptr);
    const auto& copiedGroup = std::get<1>(copy.Notes[0]);
    EXPECT_EQ(copiedGroup.Sequences.get_allocator().GetArena(), nullptr);
    EXPECT_EQ(copiedGroup.Sequences[0].Notes.get_allocator().GetArena(), nullptr);

    // Without an arena everything is on the heap.
    NoteSequence onHeap;
    std::get<1>(onHeap.Notes.emplace_back(std::in_place_index<1>)).Sequences.emplace_back();
    EXPECT_EQ(std::get<1>(onHeap.Notes[0]).Sequences.get_allocator().GetArena(), nullptr);
}

// A node that owns heap memory of its own cannot be left in an arena.
struct NodeWithText {
    std::string Text;
    SourceLocation Location;
};

} // namespace

template <> inline constexpr std::size_t TONARC::AST::NodeFieldCount<NodeWithText> = 2;

static_assert(NeedsNoDestructorV<NoteSequenceItem>);
static_assert(NeedsNoDestructorV<NoteSequence>);
static_assert(!NeedsNoDestructorV<std::string>);
static_assert(!NeedsNoDestructorV<NodeWithText>);
static_assert(!NeedsNoDestructorV<std::variant<Rest, NodeWithText>>);
static_assert(!NeedsNoDestructorV<std::vector<Rest>>);
