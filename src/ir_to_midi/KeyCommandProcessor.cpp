#include "KeyCommandProcessor.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace TONARC::IR2MIDI {

using Message::MessageID;

std::optional<int> KeyCommandProcessor::MajorKeySharps(const std::string& tonic) {
    // The letters' places in the circle of fifths, counted from C.
    constexpr std::string_view Letters = "FCGDAEB";
    if (tonic.empty()) {
        return std::nullopt;
    }
    const auto letter = Letters.find(tonic[0]);
    if (letter == std::string_view::npos) {
        return std::nullopt;
    }
    int sharps = static_cast<int>(letter) - 1;
    // Each sharp on the tonic adds seven sharps to the signature, each flat seven flats;
    // far beyond seven the count only has to stay out of range.
    for (std::size_t i = 1; i < tonic.size(); ++i) {
        if (tonic[i] != 's' && tonic[i] != 'f') {
            return std::nullopt;
        }
        sharps = std::clamp(sharps + (tonic[i] == 's' ? 7 : -7), -1000, 1000);
    }
    return sharps;
}

void KeyCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 1, 2);
    ValidateArgumentType(command, 0, StringKind);
    const bool hasMode = command.Arguments.size() == 2;
    if (hasMode) {
        ValidateArgumentType(command, 1, StringKind);
    }
    const auto& tonic = std::get<std::string>(command.Arguments[0].Value);
    const std::optional<int> major = MajorKeySharps(tonic);
    if (!major) {
        ThrowMessage(MessageID::InvalidKeyName, command.Location, {tonic});
    }
    const std::string mode = hasMode ? std::get<std::string>(command.Arguments[1].Value) : "major";
    if (mode != "major" && mode != "minor") {
        ThrowMessage(MessageID::InvalidKeyMode, command.Location, {mode});
    }
    // A minor key shares its signature with the major key a minor third above.
    const bool minor = mode == "minor";
    const int sharps = *major - (minor ? 3 : 0);
    if (sharps < -7 || sharps > 7) {
        ThrowMessage(MessageID::KeySignatureOutOfRange, command.Location, {tonic + " " + mode});
    }
    GetCompiler()->GetTrackContext(0).AddEvent(
        0, MIDI::MetaEvent{MIDI::MetaEventType::KeySignature,
                           {static_cast<std::uint8_t>(static_cast<std::int8_t>(sharps)),
                            static_cast<std::uint8_t>(minor ? 1 : 0)}});
}

} // namespace TONARC::IR2MIDI
