#pragma once

#include "AST.h"

namespace TONARC::AST {

/// Takes the parts of each composition in source order while a parser reads it, each once
/// the parser can no longer give it up, so that a caller can convert a composition without its
/// statements ever being held as a tree, nor a command with all its arguments. Every Begin is
/// followed by its End unless the parse fails, and then nothing handed over counts.
class ICompositionSink {
  public:
    virtual ~ICompositionSink() = default;

    /// Once the name and the opening brace are read: the name, the attributes and the position.
    virtual void BeginComposition(const Composition& composition) = 0;
    /// Once the command's name is read: its name and position. Its arguments follow one by one,
    /// whatever the command holds of them here.
    virtual void BeginCommand(const Command& command) = 0;
    /// Each argument of the command begun last, once it is read.
    virtual void AddCommandArgument(Literal&& argument) = 0;
    virtual void EndCommand() = 0;
    /// Once "tracks" and its brace are read: the list's attributes and position.
    virtual void BeginTrackList(const TrackListBlock& list) = 0;
    /// Once the track number and its brace are read: its attributes, number and position.
    virtual void BeginTrack(const TrackBlock& track) = 0;
    virtual void AddTrackItem(TrackItem&& item) = 0;
    virtual void EndTrack() = 0;
    virtual void EndTrackList() = 0;
    /// The composition without its statements, its end now known.
    virtual void EndComposition(const Composition& composition) = 0;
};

} // namespace TONARC::AST
