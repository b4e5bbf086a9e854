#pragma once

#include "ElementList.h"
#include "NameIndex.h"
#include "diagnostics/SourceLocation.h"
#include "midi/NoteNumber.h"
#include "syntax_tree/AST.h"

#include <cstdint>
#include <deque>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

// The program after name resolution and timing: numbered blocks of timed events, and
// compositions whose track items point at blocks by index. Every copy behaves as a deep
// one: attribute lists share their storage until one of them is changed.
namespace TONARC::IR {

using Index = std::uint64_t;
using Message::SourceLocation;

struct Note {
    MIDI::NoteNumber Number;
    int OnVelocity = 0;
    int Duration = 0;
    int OffVelocity = 0;
    /// Where the note's key is written, for messages about the key and for the source map.
    /// In the syntax tree's 32-bit form, so that an event takes no more room than without it.
    AST::SourceLocation Location;
};

struct Rest {
    int Duration = 0;
};

struct PolyphonicAftertouch {
    MIDI::NoteNumber Number;
    int Value = 0;
};

struct ControlChange {
    std::uint8_t Control = 0;
    int Value = 0;
};

struct ProgramChange {
    int Program = 0;
};

struct ChannelAftertouch {
    int Value = 0;
};

struct PitchBend {
    int Value = 0;
};

struct SysEx {
    std::vector<std::uint8_t> Data;
};

struct Meta {
    std::uint8_t Type = 0;
    std::vector<std::uint8_t> Data;
};

using EventValue = std::variant<Note, Rest, PolyphonicAftertouch, ControlChange, ProgramChange,
                                ChannelAftertouch, PitchBend, SysEx, Meta>;
static_assert(std::is_same_v<std::variant_alternative_t<1, EventValue>, Rest>);
static_assert(std::is_same_v<std::variant_alternative_t<8, EventValue>, Meta>);
// A note's position must not make every event of the IR larger.
static_assert(sizeof(Note) <= sizeof(Meta));

/// Time counts from the start of the enclosing block, or from the end of the block reference
/// before it.
struct Event {
    int Time = 0;
    EventValue Value;
};

struct BlockReference {
    Index BlockID = 0;
};

using BlockElement = std::variant<Event, BlockReference>;
static_assert(std::is_same_v<std::variant_alternative_t<1, BlockElement>, BlockReference>);

using ElementList = BasicElementList<BlockElement, Event, Note, Rest, BlockReference>;

// A large song makes a block for each of its phrases and an item for each phrase it plays:
// both are kept small, with their rarely given attributes out of line.
struct Block {
    AST::AttributeList Attributes;
    ElementList Events;
};
static_assert(sizeof(Block) <= 32);

/// An item plays a block; its attributes, which few items have, are held by its track list.
struct TrackItem {
    std::uint32_t BlockID = 0;
};
static_assert(sizeof(TrackItem) == 4);

/// The attributes of a track and of those of its items that have any.
struct TrackAttributes {
    AST::AttributeList Track;
    /// By the item's position in the track, in increasing order.
    std::vector<std::pair<std::uint32_t, AST::AttributeList>> Items;
};

// A composition can hold millions of tracks, most of them with few items and no attributes.
struct Track {
    std::uint32_t Number = 0;
    /// One more than the index of the track's attributes in its list, or 0 for none.
    std::uint32_t AttributesIndex = 0;
    AST::ChunkList<TrackItem> Items;
};
static_assert(sizeof(Track) <= 16);

struct TrackList {
    AST::AttributeList Attributes;
    AST::ChunkList<Track> Tracks;
    std::vector<TrackAttributes> Attributed;

    /// The attributes of a track of this list, and of its item at a position; empty for none.
    const AST::AttributeList& AttributesOf(const Track& track) const;
    const AST::AttributeList& AttributesOf(const Track& track, std::uint32_t item) const;
    /// Gives a track of this list its attributes, or its item at a position, after any item
    /// before it.
    void SetAttributes(Track& track, AST::AttributeList attributes);
    void SetAttributes(Track& track, std::uint32_t item, AST::AttributeList attributes);
    /// Drops the attributes of every track and item, not the list's own.
    void ClearTrackAttributes();

  private:
    TrackAttributes& AttributesFor(Track& track);
};

/// A command, or the place of the next track list. A command's arguments are the next ones
/// in its composition's list; its name is among the module's texts.
struct Statement {
    static constexpr std::uint32_t TrackListName = 0xFFFFFFFFu;
    std::uint32_t Name = TrackListName;
    std::uint32_t ArgumentCount = 0;
    AST::SourceLocation Location;

    bool IsTrackList() const { return Name == TrackListName; }
};
static_assert(sizeof(Statement) == 16);

/// A command argument as most are, a small number, or an index into the module's texts or
/// reals.
struct CommandArgument {
    enum class Type : std::uint8_t { Integer, Real, Text };
    Type Kind = Type::Integer;
    std::int32_t Value = 0;
    AST::SourceLocation Location;
};
static_assert(sizeof(CommandArgument) == 16);

// A composition can hold millions of commands: each is a statement and its arguments, a few
// bytes each, kept in lists that are not moved as they grow.
struct Composition {
    AST::AttributeList Attributes;
    AST::ChunkList<Statement> Statements;
    /// The track lists in the order of their statements.
    AST::ChunkList<TrackList> TrackLists;
    /// The arguments of all commands, in the order of their statements.
    AST::ChunkList<CommandArgument> Arguments;
};

struct Module {
    NameIndex BlockNameMap;
    NameIndex CompositionNameMap;
    std::vector<Block> Blocks;
    /// Not moved as it grows: a source can hold millions of compositions.
    std::deque<Composition> Compositions;
    /// Command names and the texts of command arguments, each once, numbered in the order
    /// they were added.
    NameIndex Texts;
    std::vector<double> Reals;
    std::string Name;
};

} // namespace TONARC::IR
