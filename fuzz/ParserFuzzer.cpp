// Feeds arbitrary bytes to the parser and checks what every parse must hold.

#include "../tests/parser/ASTText.h"
#include "parser/ModuleParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TONARC;
    std::size_t printed = 0;
    Parser::ModuleParser parser("fuzz.txt", std::string(reinterpret_cast<const char*>(data), size),
                                [&](const Message::MessageItem&) {
                                    ++printed;
                                    return true;
                                });
    const bool succeeded = parser.Parse();
    const auto& messages = parser.GetMessages();

    // A parse fails exactly when it reported an error, and then keeps no module.
    Check(succeeded == parser.GetModule().has_value());
    Check(succeeded == messages.empty());
    Check(printed == messages.size());
    for (const auto& m : messages) {
        Check(m.Kind == Message::MessageKind::Error);
        Check(m.Name == "fuzz.txt");
        Check(m.Location.Line >= 1);
        const bool nesting = m.ID == Message::MessageID::NestingTooDeep;
        Check(m.Args.size() == (nesting ? 2u : 1u));
        Check(!m.Args[0].empty());
    }
    // Only message 14 lets the parse run on, so any other message is the last one.
    for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
        Check(messages[i].ID == Message::MessageID::IntegerLiteralOutOfRange);
    }
    if (succeeded) {
        // Deep copies and destruction of whatever tree was built.
        const AST::Module copy = *parser.GetModule();
        Check(copy.Phrases.size() == parser.GetModule()->Phrases.size());
    }

    // Handing the phrases over one by one, with their notes in the reused arena and plain
    // notes kept as text, gives the same outcome and the same phrases, read again.
    std::size_t taken = 0;
    Parser::ModuleParser streaming("fuzz.txt",
                                   std::string(reinterpret_cast<const char*>(data), size), {});
    streaming.SetPlainNotesAsText(true);
    streaming.SetPhraseSink([&](AST::Phrase&& phrase) {
        const AST::Phrase copy = phrase;
        if (succeeded) {
            const auto& kept = parser.GetModule()->Phrases.at(taken);
            Check(copy.Name == kept.Name);
            Check(copy.Block.Block.Sequences.size() == kept.Block.Block.Sequences.size());
            AST::Module one;
            one.Phrases.push_back(copy);
            AST::Module keptOne;
            keptOne.Phrases.push_back(kept);
            Check(Parser::Test::ToText(one) == Parser::Test::ToText(keptOne));
            Check(Parser::Test::NotePositions(one) == Parser::Test::NotePositions(keptOne));
        }
        ++taken;
    });
    Check(streaming.Parse() == succeeded);
    Check(streaming.GetMessages().size() == messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        Check(streaming.GetMessages()[i].ID == messages[i].ID);
        Check(streaming.GetMessages()[i].Location == messages[i].Location);
    }
    if (succeeded) {
        Check(taken == parser.GetModule()->Phrases.size());
        Check(streaming.GetModule()->Phrases.empty());
    }

    // The grammar rules alone, without the direct reader of plain notes, give the same.
    Parser::ModuleParser rules("fuzz.txt", std::string(reinterpret_cast<const char*>(data), size),
                               {});
    rules.SetPlainNotesDirectly(false);
    Check(rules.Parse() == succeeded);
    Check(rules.GetMessages().size() == messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        Check(rules.GetMessages()[i].ID == messages[i].ID);
        Check(rules.GetMessages()[i].Location == messages[i].Location);
        Check(rules.GetMessages()[i].Args == messages[i].Args);
    }
    if (succeeded) {
        Check(Parser::Test::ToText(*rules.GetModule()) ==
              Parser::Test::ToText(*parser.GetModule()));
        Check(Parser::Test::NotePositions(*rules.GetModule()) ==
              Parser::Test::NotePositions(*parser.GetModule()));
    }
    return 0;
}
