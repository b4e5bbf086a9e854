#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace TONARC::IR {

/// An item plays a block; its attributes, which few items have, are held by the module.
struct TrackItem {
    std::uint32_t BlockID = 0;
};
static_assert(sizeof(TrackItem) == 4);

// A source can hold tens of millions of tracks, most of them with few items and no
// attributes: a track is numbers only, its items are those of the module's items in a row.
struct Track {
    std::uint32_t Number = 0;
    /// Where the module keeps the track's own attributes, or 0 for none.
    std::uint32_t AttributesIndex = 0;
    /// Where the track's items start among the module's, and how many there are: fewer than
    /// 2^32 tracks and items in all, as each takes at least two bytes of source.
    std::uint32_t FirstItem = 0;
    std::uint32_t ItemCount = 0;
};
static_assert(sizeof(Track) == 16);

// A source can hold tens of millions of track lists, nearly all of one track and without
// attributes: a list is where its tracks are among the module's, and where the module keeps
// its attributes.
struct TrackList {
    /// Where the list's tracks start among the module's, and how many there are.
    std::uint32_t FirstTrack = 0;
    std::uint32_t TrackCount = 0;
    /// Where the module keeps the list's own attributes, or 0 for none.
    std::uint32_t AttributesIndex = 0;
};
static_assert(sizeof(TrackList) == 12);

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
