#pragma once

#include "IIR2MIDICompiler.h"
#include "diagnostics/MessageID.h"
#include "diagnostics/SourceLocation.h"
#include "syntax_tree/AST.h"

#include <cstddef>
#include <string>
#include <vector>

namespace TONARC::IR2MIDI {

/// Carries out the commands of one name. Problems leave Process as MessageException.
class ICommandProcessor {
  public:
    /// Argument kinds, as the alternative numbers of AST::Literal's value.
    static constexpr std::size_t IntKind = 0;
    static constexpr std::size_t DoubleKind = 1;
    static constexpr std::size_t StringKind = 2;
    /// No command takes more arguments: a command is handed over with at most this many, and
    /// the count of the others, so that one given millions is refused without holding them.
    static constexpr std::size_t MostArguments = 8;

    explicit ICommandProcessor(IIR2MIDICompiler* compiler) : Compiler(compiler) {}
    virtual ~ICommandProcessor() = default;
    ICommandProcessor(const ICommandProcessor&) = delete;
    ICommandProcessor& operator=(const ICommandProcessor&) = delete;

    virtual std::string GetCommandName() const = 0;
    virtual void Process(const AST::Command& command) = 0;
    virtual IIR2MIDICompiler* GetCompiler() const { return Compiler; }

  protected:
    // Argument positions in the messages count from 1.
    void ValidateArgumentCount(const AST::Command& command, std::size_t count) const;
    /// For commands whose last argument may be left out: "1 or 2 expected".
    void ValidateArgumentCount(const AST::Command& command, std::size_t fewest,
                               std::size_t most) const;
    void ValidateArgumentType(const AST::Command& command, std::size_t index,
                              std::size_t kind) const;
    /// The first argument, an integer, is a channel 0..15.
    void ValidateChannel(const AST::Command& command) const;
    /// The second argument, an integer, is a data byte 0..127; else the given message.
    void ValidateValue(const AST::Command& command, Message::MessageID id) const;
    /// The argument, an integer, lies between lowest and highest (signed); else the given
    /// message with the value.
    void ValidateRange(const AST::Command& command, std::size_t index, std::int32_t lowest,
                       std::int32_t highest, Message::MessageID id) const;
    [[noreturn]] void ThrowMessage(Message::MessageID id, const Message::SourceLocation& location,
                                   std::vector<std::string> args) const;

    static std::int32_t GetInt(const AST::Command& command, std::size_t index);
    /// The number of arguments given, held or not.
    static std::size_t CountOf(const AST::Command& command);

  private:
    IIR2MIDICompiler* Compiler;
};

} // namespace TONARC::IR2MIDI
