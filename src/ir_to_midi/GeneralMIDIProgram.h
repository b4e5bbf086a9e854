#pragma once

#include <optional>
#include <string>

namespace TONARC::IR2MIDI {

/// The program number (0 to 127) of a General MIDI instrument name, compared without regard
/// to case, spaces, hyphens and underscores ("Acoustic Grand Piano", acoustic_grand_piano,
/// "honky tonk piano"); nothing for any other text.
std::optional<int> FindGeneralMIDIProgram(const std::string& name);

} // namespace TONARC::IR2MIDI
