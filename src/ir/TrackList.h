#pragma once

#include "syntax_tree/AttributeList.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace TONARC::IR {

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

// A source can hold tens of millions of tracks, most of them with few items and no
// attributes: a track is numbers only, its items are those of the module's items in a row.
struct Track {
    std::uint32_t Number = 0;
    /// One more than the index of the track's attributes in its list, or 0 for none.
    std::uint32_t AttributesIndex = 0;
    /// Where the track's items start among the module's, and how many there are: fewer than
    /// 2^32 tracks and items in all, as each takes at least two bytes of source.
    std::uint32_t FirstItem = 0;
    std::uint32_t ItemCount = 0;
};
static_assert(sizeof(Track) == 16);

// A source can hold tens of millions of track lists, nearly all of one track and without
// attributes: a list is where its tracks are among the module's, and every attribute of the
// list, its tracks and their items is held behind one pointer. Copies are deep.
class TrackList {
  public:
    /// Where the list's tracks start among the module's, and how many there are.
    std::uint32_t FirstTrack = 0;
    std::uint32_t TrackCount = 0;

    TrackList() = default;
    TrackList(const TrackList& other);
    TrackList(TrackList&& other) noexcept = default;
    TrackList& operator=(const TrackList& other);
    TrackList& operator=(TrackList&& other) noexcept = default;
    ~TrackList() = default;

    /// The list's own attributes; empty for none.
    const AST::AttributeList& Attributes() const;
    void SetAttributes(AST::AttributeList attributes);
    /// The attributes of a track of this list, and of its item at a position; empty for none.
    const AST::AttributeList& AttributesOf(const Track& track) const;
    const AST::AttributeList& AttributesOf(const Track& track, std::uint32_t item) const;
    /// Gives a track of this list its attributes, or its item at a position, after any item
    /// before it.
    void SetAttributes(Track& track, AST::AttributeList attributes);
    void SetAttributes(Track& track, std::uint32_t item, AST::AttributeList attributes);
    /// Whether the list, a track or an item of it has been given attributes since they were
    /// last cleared.
    bool HasAttributes() const { return Attributed != nullptr; }
    /// Drops the attributes of the list and of its tracks, which the caller passes, and of
    /// their items.
    template <typename Tracks> void ClearAttributes(Tracks&& tracks) {
        Attributed.reset();
        for (Track& track : tracks) {
            track.AttributesIndex = 0;
        }
    }

  private:
    struct Extra {
        AST::AttributeList List;
        std::vector<TrackAttributes> Tracks;
    };

    Extra& GetExtra();
    TrackAttributes& AttributesFor(Track& track);

    std::unique_ptr<Extra> Attributed;
};
static_assert(sizeof(TrackList) == 16);

/// Elements in a row of a container that does not move them as it grows, such as the tracks
/// of a list.
template <typename Iterator> class Run {
  public:
    Run(Iterator first, std::size_t count)
        : First(first), Last(first + static_cast<std::ptrdiff_t>(count)) {}

    Iterator begin() const { return First; }
    Iterator end() const { return Last; }
    std::size_t size() const { return static_cast<std::size_t>(Last - First); }
    bool empty() const { return First == Last; }
    decltype(auto) front() const { return *First; }
    decltype(auto) back() const { return *std::prev(Last); }
    decltype(auto) operator[](std::size_t index) const {
        return First[static_cast<std::ptrdiff_t>(index)];
    }

  private:
    Iterator First;
    Iterator Last;
};

} // namespace TONARC::IR
