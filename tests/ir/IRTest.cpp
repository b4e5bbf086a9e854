#include "ir/IR.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace TONARC;

TEST(IRTest, CopyOfAModuleIsIndependent) {
    IR::Module original;
    original.Name = "song.txt";
    original.Blocks.push_back(
        {{}, {IR::Event{0, IR::Note{MIDI::NoteNumber(0, 5), 72, 864, 100, {}}}}});
    original.BlockNameMap.Add("P", 0);

    IR::Module copy = original;
    copy.Blocks.emplace_back();
    copy.Blocks[0].Events.Set(0, IR::Event{5, IR::Rest{960}});
    copy.BlockNameMap.Add("Q", 1);

    EXPECT_EQ(original.Blocks.size(), 1u);
    EXPECT_EQ(std::get<IR::Event>(original.Blocks[0].Events[0]).Time, 0);
    EXPECT_EQ(original.BlockNameMap.size(), 1u);
    EXPECT_TRUE(IR::Module{}.Compositions.empty());
}

} // namespace

namespace {

using namespace TONARC;

// Compares two elements by the fields of the kinds the test stores.
std::string Text(const IR::BlockElement& element) {
    if (const auto* reference = std::get_if<IR::BlockReference>(&element)) {
        return "->" + std::to_string(reference->BlockID);
    }
    const auto& event = std::get<IR::Event>(element);
    std::string text = std::to_string(event.Time) + " " + std::to_string(event.Value.index());
    if (const auto* note = std::get_if<IR::Note>(&event.Value)) {
        for (int value : {note->Number.Name, note->Number.Octave, note->OnVelocity, note->Duration,
                          note->OffVelocity}) {
            text += " " + std::to_string(value);
        }
    } else if (const auto* rest = std::get_if<IR::Rest>(&event.Value)) {
        text += " " + std::to_string(rest->Duration);
    } else if (const auto* meta = std::get_if<IR::Meta>(&event.Value)) {
        text += " " + std::to_string(meta->Type) + " " + std::to_string(meta->Data.size());
    }
    return text;
}

// Whatever is held in place or out of line, an element reads back exactly as it was stored.
TEST(ElementListTest, GivesBackEveryElementAsStored) {
    using Kind = IR::ElementList::Kind;
    const std::pair<IR::BlockElement, Kind> cases[] = {
        {IR::Event{-7, IR::Note{MIDI::NoteNumber(11, 10), 127, 2147483647, 0, {}}}, Kind::Note},
        {IR::Event{0, IR::Note{MIDI::NoteNumber(0, 15), 0, -1, 127, {}}}, Kind::Note},
        {IR::Event{5, IR::Rest{0}}, Kind::Rest},
        {IR::BlockReference{(std::uint64_t{1} << 60) - 1}, Kind::BlockReference},
        {IR::BlockReference{std::uint64_t{1} << 60}, Kind::Other},
        {IR::Event{1, IR::Note{MIDI::NoteNumber(-1, 5), 72, 960, 100, {}}}, Kind::Other},
        {IR::Event{1, IR::Note{MIDI::NoteNumber(16, 5), 72, 960, 100, {}}}, Kind::Other},
        {IR::Event{1, IR::Note{MIDI::NoteNumber(0, 16), 72, 960, 100, {}}}, Kind::Other},
        {IR::Event{1, IR::Note{MIDI::NoteNumber(0, 5), 128, 960, 100, {}}}, Kind::Other},
        {IR::Event{1, IR::Note{MIDI::NoteNumber(0, 5), 72, 960, -1, {}}}, Kind::Other},
        {IR::Event{9, IR::Meta{0x51, {7, 0xA1, 0x20}}}, Kind::Other},
    };
    IR::ElementList list;
    for (const auto& [element, kind] : cases) {
        list.push_back(element);
    }
    ASSERT_EQ(list.size(), std::size(cases));
    std::size_t i = 0;
    for (const auto& element : list) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(element), Text(cases[i].first));
        EXPECT_EQ(list.KindAt(i), cases[i].second);
        ++i;
    }

    // Replacing moves an element between the two stores either way.
    list.Set(0, cases[10].first);
    list.Set(10, cases[2].first);
    EXPECT_EQ(Text(list[0]), Text(cases[10].first));
    EXPECT_EQ(Text(list[10]), Text(cases[2].first));
    EXPECT_EQ(list.KindAt(10), Kind::Rest);
    EXPECT_EQ(Text(list[1]), Text(cases[1].first));
}

} // namespace

namespace {

using namespace TONARC;

// A note that carries its position, as the notes of a block may.
struct LocatedNote {
    MIDI::NoteNumber Number;
    int OnVelocity = 0;
    int Duration = 0;
    int OffVelocity = 0;
    Message::SourceLocation Location;
};
struct PlainRest {
    int Duration = 0;
};
struct LocatedEvent {
    int Time = 0;
    std::variant<LocatedNote, PlainRest> Value;
};
struct Reference {
    std::uint64_t BlockID = 0;
};
using LocatedElement = std::variant<LocatedEvent, Reference>;
using LocatedList =
    IR::BasicElementList<LocatedElement, LocatedEvent, LocatedNote, PlainRest, Reference>;

// A position takes 36 bits, split between line and column in one of four ways; the corners
// of each split fit, and a position that fits none is held whole.
// A short list kept in an arena reads back as it was stored, and changing or growing it,
// or a copy of it, leaves the others as they were; a longer one stays on the heap.
TEST(ElementListTest, AShortListKeptInAnArenaReadsAndGrowsAsBefore) {
    const IR::BlockElement elements[] = {
        IR::Event{0, IR::Note{MIDI::NoteNumber(0, 5), 72, 864, 100, {3, 4}}},
        IR::BlockReference{(std::uint64_t{1} << 40) + 3},
        IR::Event{960, IR::Rest{0}},
        IR::Event{12, IR::Meta{0x51, {1, 2, 3}}},
        IR::Event{-1, IR::Rest{7}},
    };
    AST::NodeArena arena;
    for (std::size_t count = 1; count <= std::size(elements); ++count) {
        SCOPED_TRACE(count);
        IR::ElementList list;
        for (std::size_t i = 0; i < count; ++i) {
            list.push_back(elements[i]);
        }
        const std::size_t before = arena.ReservedBytes();
        list.KeepIn(arena);
        EXPECT_EQ(list.capacity() == 0, count <= 4);
        EXPECT_EQ(arena.ReservedBytes() > before, count == 1);
        IR::ElementList copy = list;
        copy.Set(0, IR::Event{1, IR::Rest{1}});
        list.push_back(IR::Event{5, IR::Rest{5}});
        ASSERT_EQ(list.size(), count + 1);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(Text(list[i]), Text(elements[i]));
            EXPECT_EQ(Text(copy[i]), i == 0 ? "1 1 1" : Text(elements[i]));
        }
        EXPECT_EQ(Text(list[count]), "5 1 5");
    }
}

TEST(ElementListTest, KeepsThePositionOfEveryNote) {
    using Kind = LocatedList::Kind;
    const std::pair<Message::SourceLocation, Kind> cases[] = {
        {{1, 0}, Kind::Note},
        {{(1u << 20) - 1, (1u << 16) - 1}, Kind::Note},
        {{(1u << 26) - 1, (1u << 10) - 1}, Kind::Note},
        {{(1u << 12) - 1, (1u << 24) - 1}, Kind::Note},
        {{15, 0xFFFFFFFFu}, Kind::Note},
        {{16, 1u << 24}, Kind::Other},
        {{1u << 26, 0}, Kind::Other},
        {{1u << 20, 1u << 10}, Kind::Other},
        {{0xFFFFFFFFu, 0xFFFFFFFFu}, Kind::Other},
        {{std::uint64_t{1} << 32, 5}, Kind::Other},
        {{7, std::uint64_t{1} << 32}, Kind::Other},
    };
    LocatedList list;
    for (const auto& [location, kind] : cases) {
        // The largest velocities, so that a position spilling into them would show.
        list.push_back(
            LocatedEvent{3, LocatedNote{MIDI::NoteNumber(11, 15), 127, 960, 127, location}});
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.KindAt(i), cases[i].second);
        const LocatedElement element = list[i];
        const auto& note = std::get<LocatedNote>(std::get<LocatedEvent>(element).Value);
        EXPECT_EQ(note.Location, cases[i].first);
        EXPECT_EQ(note.Number, MIDI::NoteNumber(11, 15));
        EXPECT_EQ(note.OnVelocity, 127);
        EXPECT_EQ(note.OffVelocity, 127);
        EXPECT_EQ(note.Duration, 960);
    }
    const auto [time, note] = list.NoteAt(1);
    EXPECT_EQ(time, 3);
    EXPECT_EQ(note.Location, cases[1].first);
}

} // namespace
