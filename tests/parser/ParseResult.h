/*
 * Runs ModuleParser over a source string and gathers its outcome, messages and tree into one value
 * that tests can compare as text. ParseSource also records what the parser's callback receives and
 * compares it with the messages the parser keeps. A difference is added to the result as one more
 * message, so it shows up in MessageText.
 */
#pragma once

#include "ASTText.h"
#include "parser/ModuleParser.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TONARC::Parser::Test {

/// Every message rendered as "ID line:column 'arg' 'arg'", joined by "; ".
inline std::string MessagesText(const std::vector<Message::MessageItem>& messages) {
    std::string out;
    for (const auto& m : messages) {
        out += (out.empty() ? "" : "; ") + std::to_string(static_cast<int>(m.ID)) + " " +
               std::to_string(m.Location.Line) + ":" + std::to_string(m.Location.Column);
        for (const auto& a : m.Args) {
            out += " '" + a + "'";
        }
    }
    return out;
}

/// A source text from the parser's test data.
inline std::string ReadFixture(const std::string& name) {
    // Binary mode hands line breaks to the parser as they are on disk. A file that cannot be
    // opened gives an empty string, not an error.
    std::ifstream file(std::string(TONARC_PARSER_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ParseResult {
    bool Succeeded = false;
    std::vector<Message::MessageItem> Messages;
    std::optional<AST::Module> Module;

    std::string Text() const { return Module ? ToText(*Module) : "<no module>"; }
    std::string MessageText() const { return MessagesText(Messages); }
};

inline ParseResult ParseSource(const std::string& source, const std::string& name = "test.txt",
                               bool plainNotesDirectly = true) {
    // Declared before the parser, whose callback keeps a reference to it.
    std::vector<Message::MessageItem> printed;
    ModuleParser parser(name, source, [&](const Message::MessageItem& item) {
        printed.push_back(item);
        return true;
    });
    parser.SetPlainNotesDirectly(plainNotesDirectly);
    ParseResult result;
    result.Succeeded = parser.Parse();
    result.Messages = parser.GetMessages();
    result.Module = parser.GetModule();
    // Each recorded message reaches the callback once, in the same order.
    if (MessagesText(printed) != MessagesText(result.Messages)) {
        // Succeeded stays as the parser gave it; the mismatch shows in Messages alone.
        result.Messages.push_back({Message::MessageKind::Note,
                                   Message::MessageID::InternalCompilerError,
                                   "callback mismatch",
                                   {},
                                   {}});
    }
    return result;
}

} // namespace TONARC::Parser::Test
