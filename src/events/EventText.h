#pragma once

#include "midi/MIDIEvent.h"

#include <cstdint>
#include <optional>
#include <string>

// Events in words, as the listing and the source map name them.
namespace TONARC::Events {

/// A key as the language writes it: C5 is key 60, a black key is spelt with a sharp (Cs5).
std::string NoteName(std::int32_t key);

/// A length as a note value when it is one: "1/4", "1/4.", "1/4..", "1/8 triplet".
std::optional<std::string> NoteValueName(std::int64_t ticks, std::int32_t division);

/// The controller's name where it has a usual one ("volume" for 7).
std::optional<std::string> ControllerName(int controller);

/// The event in a few words, without its velocity: "note-on Cs5 (61)", "tempo 120 bpm".
std::string DescribeEvent(const MIDI::MIDIEvent& event);

/// Beats per minute of a tempo in microseconds per quarter note, to at most two decimals.
std::string BeatsPerMinute(std::uint32_t microsecondsPerQuarter);

/// The meta event's text made printable: control bytes as \ooo, backslash as "\\".
std::string PrintableText(const std::vector<std::uint8_t>& data);

} // namespace TONARC::Events
