// Feeds arbitrary bytes to the parser and checks what every parse must hold.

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
    return 0;
}
