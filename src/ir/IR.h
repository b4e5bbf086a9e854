#pragma once

#include "ElementList.h"
#include "NameIndex.h"
#include "diagnostics/SourceLocation.h"
#include "midi/NoteNumber.h"
#include "syntax_tree/AST.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

// The program after name resolution and timing: numbered blocks of timed events, and
// compositions whose track items point at blocks by index. Every copy is deep.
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

struct TrackItem {
    AST::AttributeList Attributes;
    Index BlockID = 0;
};
static_assert(sizeof(TrackItem) <= 16);

// A composition can hold hundreds of thousands of tracks, most of them with few items.
struct Track {
    AST::AttributeList Attributes;
    std::uint32_t Number = 0;
    AST::ChunkList<TrackItem> Items;
};
static_assert(sizeof(Track) <= 24);

struct TrackList {
    AST::AttributeList Attributes;
    std::vector<Track> Tracks;
};

/// The reverse of the syntax tree's order: a track list is alternative 0 here.
using CompositionStatement = std::variant<TrackList, AST::Command>;
static_assert(std::is_same_v<std::variant_alternative_t<0, CompositionStatement>, TrackList>);

struct Composition {
    AST::AttributeList Attributes;
    std::vector<CompositionStatement> Statements;
};

struct Module {
    NameIndex BlockNameMap;
    std::unordered_map<std::string, Index> CompositionNameMap;
    std::vector<Block> Blocks;
    std::vector<Composition> Compositions;
    std::string Name;
};

} // namespace TONARC::IR
