/*
 * Builds the processors of the extended commands and hands their ownership to the caller. The
 * IR2MIDICompiler constructor calls this with itself and registers each result under its
 * GetCommandName(), after its own five processors. A name registered twice keeps the later
 * processor, so order matters if names ever collide.
 */
#include "ExtendedCommandProcessors.h"

#include "ControlCommandProcessor.h"
#include "KeyCommandProcessor.h"
#include "MeterCommandProcessor.h"
#include "NamedControllerCommandProcessor.h"
#include "PitchBendCommandProcessor.h"
#include "PressureCommandProcessor.h"
#include "SwingCommandProcessor.h"
#include "TextCommandProcessor.h"
#include "TrackNameCommandProcessor.h"

namespace TONARC::IR2MIDI {

std::vector<std::unique_ptr<ICommandProcessor>>
CreateExtendedCommandProcessors(IIR2MIDICompiler* compiler) {
    using MIDI::ControlChangeNumber;
    using MIDI::MetaEventType;
    std::vector<std::unique_ptr<ICommandProcessor>> processors;
    processors.push_back(std::make_unique<MeterCommandProcessor>(compiler));
    processors.push_back(std::make_unique<KeyCommandProcessor>(compiler));
    // These commands share one class and differ only in name and meta event type; title uses the
    // track name type. The pairs form one initializer list, so they must all deduce to the same
    // type.
    for (const auto& [name, type] :
         {std::pair{"title", MetaEventType::TrackName},
          std::pair{"copyright", MetaEventType::Copyright},
          std::pair{"marker", MetaEventType::Marker}, std::pair{"text", MetaEventType::Text}}) {
        processors.push_back(std::make_unique<TextCommandProcessor>(compiler, name, type));
    }
    processors.push_back(std::make_unique<TrackNameCommandProcessor>(compiler));
    processors.push_back(std::make_unique<ControlCommandProcessor>(compiler));
    // Here the controller is fixed by the command's name, whereas the control command takes its
    // number as an argument.
    for (const auto& [name, control] : {std::pair{"sustain", ControlChangeNumber::Sustain},
                                        std::pair{"modulation", ControlChangeNumber::Modulation},
                                        std::pair{"expression", ControlChangeNumber::Expression},
                                        std::pair{"reverb", ControlChangeNumber::Reverb},
                                        std::pair{"chorus", ControlChangeNumber::Chorus}}) {
        processors.push_back(
            std::make_unique<NamedControllerCommandProcessor>(compiler, name, control));
    }
    processors.push_back(std::make_unique<PitchBendCommandProcessor>(compiler));
    processors.push_back(std::make_unique<PressureCommandProcessor>(compiler));
    processors.push_back(std::make_unique<SwingCommandProcessor>(compiler));
    return processors;
}

} // namespace TONARC::IR2MIDI
