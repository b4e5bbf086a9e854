/*
 * Provides the checks that command processors run on arguments before they act. A check either
 * returns or throws a MessageException, so the code after it can rely on what was tested. The
 * order is count, then types, then ranges, because the range checks read through GetInt, which
 * reports a missing or non-integer argument with a standard library exception instead of a
 * message.
 */
#include "ICommandProcessor.h"

#include "GetTypeName.h"
#include "diagnostics/Exceptions.h"

#include <utility>

namespace TONARC::IR2MIDI {

using Message::MessageID;

void ICommandProcessor::ValidateArgumentCount(const AST::Command& command,
                                              std::size_t count) const {
    const std::size_t found = CountOf(command);
    if (found != count) {
        ThrowMessage(MessageID::WrongNumberOfCommandArguments, command.Location,
                     {GetCommandName(), std::to_string(found), std::to_string(count)});
    }
}

void ICommandProcessor::ValidateArgumentCount(const AST::Command& command, std::size_t fewest,
                                              std::size_t most) const {
    const std::size_t found = CountOf(command);
    // Both bounds are accepted: with 1 and 2, a command given 0 or 3 arguments is refused.
    if (found < fewest || found > most) {
        ThrowMessage(MessageID::WrongNumberOfCommandArguments, command.Location,
                     {GetCommandName(), std::to_string(found),
                      std::to_string(fewest) + " or " + std::to_string(most)});
    }
}

void ICommandProcessor::ValidateArgumentType(const AST::Command& command, std::size_t index,
                                             std::size_t kind) const {
    if (command.Arguments.at(index).Value.index() != kind) {
        ThrowMessage(MessageID::WrongCommandArgumentType, command.Location,
                     {GetCommandName(), std::to_string(index + 1), GetTypeName(kind)});
    }
}

// Negative channels fail the test: they are compared as unsigned.
void ICommandProcessor::ValidateChannel(const AST::Command& command) const {
    const std::int32_t channel = GetInt(command, 0);
    // As unsigned, -1 becomes 4294967295 and fails the same test as 16, while the message still
    // shows -1.
    if (static_cast<std::uint32_t>(channel) > 15) {
        ThrowMessage(MessageID::TrackNumberOutOfRange, command.Location,
                     {std::to_string(channel), "16"});
    }
}

void ICommandProcessor::ValidateValue(const AST::Command& command, MessageID id) const {
    ValidateRange(command, 1, 0, 127, id);
}

void ICommandProcessor::ValidateRange(const AST::Command& command, std::size_t index,
                                      std::int32_t lowest, std::int32_t highest,
                                      MessageID id) const {
    const std::int32_t value = GetInt(command, index);
    if (value < lowest || value > highest) {
        ThrowMessage(id, command.Location, {std::to_string(value)});
    }
}

void ICommandProcessor::ThrowMessage(MessageID id, const Message::SourceLocation& location,
                                     std::vector<std::string> args) const {
    // The compiler's CompileCommand catches this, reports it and goes on with the next statement,
    // unless the ID is one that ends the compilation.
    throw Exceptions::MessageException({Message::MessageKind::Error, id,
                                        GetCompiler()->GetSourceName(), location, std::move(args)});
}

std::size_t ICommandProcessor::CountOf(const AST::Command& command) {
    // A command given 10 arguments holds 8 and counts 2 as not held, so the checks see 10 and the
    // message says so.
    return command.Arguments.size() + static_cast<std::size_t>(command.ArgumentsNotHeld);
}

std::int32_t ICommandProcessor::GetInt(const AST::Command& command, std::size_t index) {
    // Both at() and std::get throw on a bad index or another kind, so a skipped check never yields
    // a wrong number.
    return std::get<std::int32_t>(command.Arguments.at(index).Value);
}

} // namespace TONARC::IR2MIDI
