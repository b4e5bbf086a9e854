/*
 * Turns syntax-tree commands into the compact statements of a composition and back again. Adding a
 * command writes its name and location first and then its arguments one by one, so they must all
 * be added before another command begins. Integers stay inside the argument, while reals and texts
 * go to tables in the module and leave their index behind, so a statement can only be read with
 * the module it was added to.
 */
#include "Commands.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace TONARC::IR {

namespace {

// A new text takes the current size of the table as its number, which is also its place among the
// entries, where ReadCommand looks it up. With two texts held, a third gets 2, and adding it again
// gives 2.
std::uint32_t TextNumber(Module& module, std::string_view text) {
    if (const std::uint64_t* found = module.Texts.Find(text)) {
        return static_cast<std::uint32_t>(*found);
    }
    const auto number = static_cast<std::uint32_t>(module.Texts.size());
    module.Texts.Add(text, number);
    return number;
}

// A literal holds one of three kinds; another must be handled here and in MakeCommand.
static_assert(std::variant_size_v<decltype(AST::Literal::Value)> == 3);

CommandArgument Compact(Module& module, const AST::Literal& literal) {
    CommandArgument argument;
    argument.Location = literal.Location;
    if (const auto* integer = std::get_if<0>(&literal.Value)) {
        argument.Value = *integer;
    } else if (const auto* real = std::get_if<1>(&literal.Value)) {
        argument.Kind = CommandArgument::Type::Real;
        // Reals are appended without a search, so 0.5 given twice takes two places.
        argument.Value = static_cast<std::int32_t>(module.Reals.size());
        module.Reals.push_back(*real);
    } else {
        argument.Kind = CommandArgument::Type::Text;
        argument.Value = static_cast<std::int32_t>(TextNumber(module, std::get<2>(literal.Value)));
    }
    return argument;
}

} // namespace

void BeginCommand(Module& module, Composition& composition, std::string_view name,
                  AST::SourceLocation location) {
    composition.Statements.AddCommand(TextNumber(module, name), location);
}

void AddCommandArgument(Module& module, Composition& composition, const AST::Literal& argument) {
    composition.Statements.AddArgument(Compact(module, argument));
}

void AddCommand(Module& module, Composition& composition, const AST::Command& command) {
    BeginCommand(module, composition, command.Name, command.Location);
    for (const auto& literal : command.Arguments) {
        AddCommandArgument(module, composition, literal);
    }
}

TrackList& AddTrackList(Module& module, Composition& composition,
                        const AST::AttributeList& attributes) {
    // The statement marks the place and the list goes to the end of TrackLists: both are added
    // together, so that the nth mark belongs to the nth list.
    composition.Statements.AddTrackList();
    TrackList& list = composition.TrackLists.emplace_back();
    module.SetAttributes(list, attributes);
    return list;
}

AST::Command MakeCommand(const Module& module, const StatementStream::const_iterator& statement,
                         std::size_t most) {
    AST::Command command;
    ReadCommand(module, statement, most, command);
    return command;
}

void ReadCommand(const Module& module, const StatementStream::const_iterator& statement,
                 std::size_t most, AST::Command& command) {
    const auto& texts = module.Texts.GetEntries();
    command.Name.assign(texts.at(statement->Name).Name());
    command.Location = statement->Location;
    const std::size_t held = std::min<std::size_t>(statement->ArgumentCount, most);
    // With five arguments and a most of two, two are read and three are counted here.
    command.ArgumentsNotHeld = statement->ArgumentCount - held;
    command.Arguments.resize(held);
    StatementStream::ArgumentReader reader = statement.Arguments();
    for (AST::Literal& literal : command.Arguments) {
        const CommandArgument argument = reader.Next();
        literal.Location = argument.Location;
        switch (argument.Kind) {
        case CommandArgument::Type::Integer:
            literal.Value = argument.Value;
            break;
        case CommandArgument::Type::Real:
            literal.Value = module.Reals.at(static_cast<std::size_t>(argument.Value));
            break;
        case CommandArgument::Type::Text: {
            const std::string_view text = texts.at(static_cast<std::size_t>(argument.Value)).Name();
            // A literal left holding a string by an earlier read is assigned to in place, so its
            // buffer can be used again.
            if (auto* kept = std::get_if<std::string>(&literal.Value)) {
                kept->assign(text);
            } else {
                literal.Value = std::string(text);
            }
            break;
        }
        }
    }
}

} // namespace TONARC::IR
