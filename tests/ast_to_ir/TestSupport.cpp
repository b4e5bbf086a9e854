/*
 * Turns parser and compiler results into short strings that tests can compare with string
 * literals. Convert runs a source through Parse and the AST-to-IR compiler and keeps the outcome,
 * and ConvertBody puts a phrase body through Convert and renders either the blocks or the
 * messages. A syntax error leaves Parse as an exception, while a failed conversion comes back as
 * data in Conversion.
 */
#include "TestSupport.h"

#include "ast_to_ir/AST2IRCompiler.h"
#include "parser/ModuleParser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace TONARC::Testing {

namespace {

void RenderAttributes(std::ostringstream& out, const AST::AttributeList& attributes) {
    if (attributes.empty()) {
        return;
    }
    out << " [";
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        out << (i == 0 ? "" : " ") << attributes[i].Name;
    }
    out << "]";
}

void RenderEvent(std::ostringstream& out, const IR::Event& event) {
    if (const auto* note = std::get_if<IR::Note>(&event.Value)) {
        out << note->Number.Key() << "@" << event.Time << "/" << note->Duration;
        // On velocity 90 with off velocity 100 adds only v90, and 72 with 50 adds only o50.
        if (note->OnVelocity != 72) {
            out << "v" << note->OnVelocity;
        }
        if (note->OffVelocity != 100) {
            out << "o" << note->OffVelocity;
        }
    } else if (const auto* rest = std::get_if<IR::Rest>(&event.Value)) {
        out << "R@" << event.Time << "/" << rest->Duration;
    } else {
        // Other alternatives show as their index in the variant, so an unexpected event is visible
        // in the text; reordering the variant changes that number.
        out << "event" << event.Value.index() << "@" << event.Time;
    }
}

} // namespace

std::string RenderBlocks(const IR::Module& module) {
    std::ostringstream out;
    for (std::size_t i = 0; i < module.Blocks.size(); ++i) {
        out << (i == 0 ? "" : "\n") << i << ":";
        RenderAttributes(out, module.Blocks[i].Attributes);
        for (const auto& element : module.Blocks[i].Events) {
            out << " ";
            if (const auto* reference = std::get_if<IR::BlockReference>(&element)) {
                out << "->" << reference->BlockID;
            } else {
                RenderEvent(out, std::get<IR::Event>(element));
            }
        }
    }
    return out.str();
}

std::string RenderMessage(const Message::MessageItem& item) {
    static const char Kinds[] = "FEWN";
    std::ostringstream out;
    // The letter is picked by the numeric value of Kind, so the letters must follow the order of
    // the enumerators; & 3 keeps the index within the four letters.
    out << static_cast<int>(item.ID) << " " << Kinds[static_cast<int>(item.Kind) & 3] << " "
        << item.Location.Line << ":" << item.Location.Column << " ";
    for (std::size_t i = 0; i < item.Args.size(); ++i) {
        out << (i == 0 ? "" : "|") << item.Args[i];
    }
    return out.str();
}

std::vector<std::string> RenderMessages(const std::vector<Message::MessageItem>& items) {
    std::vector<std::string> rendered;
    for (const auto& item : items) {
        rendered.push_back(RenderMessage(item));
    }
    return rendered;
}

AST::Module Parse(const std::string& source) {
    std::vector<std::string> errors;
    Parser::ModuleParser parser("song.txt", source, [&](const Message::MessageItem& item) {
        errors.push_back(RenderMessage(item));
        return true;
    });
    if (!parser.Parse() || !parser.GetModule()) {
        std::string text = "syntax error in test source: " + source;
        for (const auto& error : errors) {
            text += "\n" + error;
        }
        throw std::runtime_error(text);
    }
    return std::move(*parser.GetModule());
}

Conversion Convert(const std::string& source) {
    const AST::Module module = Parse(source);
    // Declared before the compiler because the callback writes into it during Compile. Delivered
    // fills message by message there, while Recorded is read from the compiler's own list
    // afterwards, so a test can compare the two.
    Conversion result;
    AST2IR::AST2IRCompiler compiler([&](const Message::MessageItem& item) {
        result.Delivered.push_back(RenderMessage(item));
        return true;
    });
    result.Succeeded = compiler.Compile(module);
    result.Recorded = RenderMessages(compiler.GetMessages());
    result.IR = std::move(compiler.GetIR());
    return result;
}

std::string ConvertBody(const std::string& body) {
    // Eleven characters precede body, so columns on its first line are shifted by that much. A
    // syntax error in body throws instead of giving "failed".
    const Conversion result = Convert("phrase P { " + body + " }");
    if (!result.Succeeded || !result.IR) {
        std::string text = "failed";
        for (const auto& message : result.Delivered) {
            text += " / " + message;
        }
        return text;
    }
    return RenderBlocks(*result.IR);
}

} // namespace TONARC::Testing
