/*
 * Merges the compiler's messages and the warnings found by a second parse into one list of
 * diagnostics. The callback supplies the text of each message and Describe its range and help, and
 * a note is folded into the diagnostic before it. Disabled warnings are dropped before the rest
 * can be raised to errors, so a warning that is turned off cannot make HasErrors true.
 */
#include "CheckSource.h"

#include "Describe.h"
#include "FindWarnings.h"
#include "Warning.h"
#include "parser/ModuleParser.h"

#include <algorithm>

namespace TONARC::Check {

namespace {

using Message::MessageItem;
using Message::MessageKind;

std::vector<MessageItem> ParseForWarnings(const std::string& sourceName,
                                          const std::string& sourceText, const SourceTokens& tokens,
                                          const CheckOptions& options) {
    Parser::ModuleParser parser(sourceName, sourceText, {});
    if (!parser.Parse() || !parser.GetModule()) {
        // A source that does not parse gives no warnings, and what this second parser reported is
        // not read here.
        return {};
    }
    std::vector<MessageItem> warnings =
        FindWarnings(*parser.GetModule(), sourceText, tokens, options.EntryPoint);
    warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                  [&](const MessageItem& item) {
                                      return options.DisabledWarnings.count(item.ID) != 0;
                                  }),
                   warnings.end());
    return warnings;
}

RelatedLocation ToRelated(const Diagnostic& note) {
    return {note.Kind, note.ID, note.File, note.Where, note.Text, note.Reported};
}

} // namespace

std::vector<Diagnostic> CheckSource(const std::string& sourceName, const SourceFacts& facts,
                                    const std::vector<MessageItem>& compilerMessages,
                                    const CheckOptions& options,
                                    const MessageTextFunction& messageText) {
    std::vector<Diagnostic> diagnostics;
    for (const auto& item : compilerMessages) {
        Diagnostic diagnostic = Describe(item, messageText(item), facts);
        // A note with nothing before it has no diagnostic to join, so it becomes one of its own
        // instead of being lost.
        if (item.Kind == MessageKind::Note && !diagnostics.empty()) {
            diagnostics.back().Related.push_back(ToRelated(diagnostic));
        } else {
            diagnostics.push_back(std::move(diagnostic));
        }
    }
    for (auto& item : ParseForWarnings(sourceName, facts.Text.GetText(), facts.Tokens, options)) {
        if (options.WarningsAsErrors) {
            // The kind must change before Describe copies it into the diagnostic. The warning name
            // is still set below, so the user can see which warning to turn off.
            item.Kind = MessageKind::Error;
        }
        Diagnostic diagnostic = Describe(item, messageText(item), facts);
        diagnostic.WarningName = GetWarningName(item.ID);
        diagnostics.push_back(std::move(diagnostic));
    }
    return diagnostics;
}

bool HasErrors(const std::vector<Diagnostic>& diagnostics) {
    return std::any_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) {
        return d.Kind == MessageKind::Error || d.Kind == MessageKind::FatalError;
    });
}

} // namespace TONARC::Check
