/*
 * Accepts a program as a number or as an instrument name and places one program change event on
 * the channel's track. Process checks the argument's type first, then std::visit picks the call
 * operator for the type held. What that operator rejects with InvalidArgumentException is reported
 * as an invalid program name at the command's location, for numbers too.
 */
#include "ProgramCommandProcessor.h"

#include "GeneralMIDIProgram.h"
#include "diagnostics/Exceptions.h"

namespace TONARC::IR2MIDI {

using Exceptions::InvalidArgumentException;

void ProgramCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 2);
    ValidateArgumentType(command, 0, IntKind);
    const auto kind = command.Arguments[1].Value.index();
    if (kind != IntKind && kind != StringKind) {
        ThrowMessage(Message::MessageID::WrongCommandArgumentType, command.Location,
                     {"program", "2", "int/string"});
    }
    ValidateChannel(command);
    int program = 0;
    try {
        program = std::visit(*this, command.Arguments[1].Value);
    } catch (const InvalidArgumentException&) {
        ThrowMessage(Message::MessageID::InvalidProgramName, command.Location, {});
    }
    const std::int32_t channel = GetInt(command, 0);
    GetCompiler()->GetTrackContext(channel).AddEvent(0, MIDI::ProgramChangeEvent{channel, program});
}

int ProgramCommandProcessor::operator()(const std::int32_t& program) const {
    // The unsigned cast tests both ends at once: -1 becomes 4294967295 and fails just as 128 does.
    if (static_cast<std::uint32_t>(program) > 127) {
        throw InvalidArgumentException("IR2MIDI::ProgramCommandProcessor::operator()(const long&)");
    }
    return program;
}

// std::visit needs an overload for a double as well, although Process accepts only integers and
// strings.
int ProgramCommandProcessor::operator()(const double&) const {
    throw InvalidArgumentException("IR2MIDI::ProgramCommandProcessor::operator()(const double&)");
}

int ProgramCommandProcessor::operator()(const std::string& program) const {
    if (const auto number = FindGeneralMIDIProgram(program)) {
        return *number;
    }
    throw InvalidArgumentException(
        "IR2MIDI::ProgramCommandProcessor::operator()(const std::string&)");
}

} // namespace TONARC::IR2MIDI
