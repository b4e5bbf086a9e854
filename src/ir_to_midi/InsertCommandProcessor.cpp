#include "InsertCommandProcessor.h"

namespace TONARC::IR2MIDI {

// Whatever the inserted composition throws passes on to the compiler's CompileCommand.
void InsertCommandProcessor::Process(const AST::Command& command) {
    ValidateArgumentCount(command, 1);
    ValidateArgumentType(command, 0, StringKind);
    GetCompiler()->CompileComposition(std::get<std::string>(command.Arguments[0].Value),
                                      command.Location);
}

} // namespace TONARC::IR2MIDI
