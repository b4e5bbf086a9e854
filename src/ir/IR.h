#pragma once

#include "AttributeStore.h"
#include "ElementList.h"
#include "ItemAttributeTable.h"
#include "NameIndex.h"
#include "SegmentedVector.h"
#include "StatementStream.h"
#include "TrackList.h"
#include "diagnostics/SourceLocation.h"
#include "midi/NoteNumber.h"
#include "syntax_tree/AST.h"

#include <cstdint>
#include <deque>
#include <memory>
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

// A composition can hold millions of commands, and a command millions of arguments: they are
// kept as a few bytes each, in the order of the source.
struct Composition {
    AST::AttributeList Attributes;
    /// The commands with their arguments, and the places of the track lists.
    StatementStream Statements;
    /// The track lists in the order of their statements; their tracks are the module's.
    AST::ChunkList<TrackList> TrackLists;
};

struct Module {
    /// Where the short element lists of blocks are kept (ElementList::KeepIn): shared by the
    /// copies of a module, whose lists are copied to the heap.
    std::shared_ptr<AST::NodeArena> ListMemory = std::make_shared<AST::NodeArena>();
    NameIndex BlockNameMap;
    NameIndex CompositionNameMap;
    /// Not moved as it grows: a source can hold millions of phrases and blocks.
    SegmentedVector<Block> Blocks;
    /// Not moved as it grows: a source can hold millions of compositions.
    std::deque<Composition> Compositions;
    /// The tracks of every track list and the items of every track, each list's tracks and
    /// each track's items in a row; not moved as they grow, in chunks of 16 KiB.
    using TrackVector = SegmentedVector<Track>;
    using ItemVector = SegmentedVector<TrackItem, 12>;
    TrackVector Tracks;
    ItemVector TrackItems;
    /// The attributes of the track lists, tracks and items that have any, until processing
    /// has consumed them: few have any, but a source can give every one of millions a list.
    AttributeStore StoredAttributes;
    ItemAttributeTable ItemAttributes;
    /// Command names and the texts of command arguments, each once, numbered in the order
    /// they were added.
    NameIndex Texts;
    std::vector<double> Reals;
    std::string Name;

    using TrackRun = Run<TrackVector::iterator>;
    using ConstTrackRun = Run<TrackVector::const_iterator>;
    using ItemRun = Run<ItemVector::iterator>;
    using ConstItemRun = Run<ItemVector::const_iterator>;
    TrackRun TracksOf(const TrackList& list) {
        return {Tracks.begin() + list.FirstTrack, list.TrackCount};
    }
    ConstTrackRun TracksOf(const TrackList& list) const {
        return {Tracks.begin() + list.FirstTrack, list.TrackCount};
    }
    ItemRun ItemsOf(const Track& track) {
        return {TrackItems.begin() + track.FirstItem, track.ItemCount};
    }
    ConstItemRun ItemsOf(const Track& track) const {
        return {TrackItems.begin() + track.FirstItem, track.ItemCount};
    }
    /// Appends a track to the list, which is the last one given tracks, and returns it.
    Track& AddTrack(TrackList& list, std::uint32_t number) {
        if (list.TrackCount++ == 0) {
            list.FirstTrack = static_cast<std::uint32_t>(Tracks.size());
        }
        Track& added = Tracks.emplace_back();
        added.Number = number;
        added.FirstItem = static_cast<std::uint32_t>(TrackItems.size());
        return added;
    }
    /// Appends an item to the track, which is the last one added.
    void AddItem(Track& track, std::uint32_t blockID) {
        TrackItems.push_back(TrackItem{blockID});
        ++track.ItemCount;
    }

    /// The attributes of a track list, of a track, or of a track's item at a position; empty
    /// for none.
    AST::AttributeList AttributesOf(const TrackList& list) const {
        return StoredAttributes.Read(list.AttributesIndex);
    }
    AST::AttributeList AttributesOf(const Track& track) const {
        return StoredAttributes.Read(track.AttributesIndex);
    }
    AST::AttributeList AttributesOf(const Track& track, std::uint32_t position) const {
        return StoredAttributes.Read(ItemAttributes.Find(track.FirstItem + position));
    }
    /// Whether a track list, a track or an item has attributes, without reading them.
    bool HasAttributes(const TrackList& list) const { return list.AttributesIndex != 0; }
    bool HasAttributes(const Track& track) const { return track.AttributesIndex != 0; }
    bool HasAttributes(const Track& track, std::uint32_t position) const {
        return ItemAttributes.Find(track.FirstItem + position) != AttributeStore::None;
    }
    /// Gives a track list, a track, or a track's item at a position its attributes, in place
    /// of any it had. Items are given theirs in their order, as they are added: the item is
    /// the one the track adds next, or one given attributes before.
    void SetAttributes(TrackList& list, const AST::AttributeList& attributes) {
        list.AttributesIndex = StoredAttributes.Add(attributes);
    }
    void SetAttributes(Track& track, const AST::AttributeList& attributes) {
        track.AttributesIndex = StoredAttributes.Add(attributes);
    }
    void SetAttributes(const Track& track, std::uint32_t position,
                       const AST::AttributeList& attributes) {
        ItemAttributes.Set(track.FirstItem + position, StoredAttributes.Add(attributes));
    }
    /// Drops the attributes of every track list, track and item, and gives back their room.
    void ClearTrackAttributes();
};

} // namespace TONARC::IR
