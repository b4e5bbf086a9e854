/*
 * Builds one JSON object per diagnostic and prints it without indentation, so each diagnostic
 * takes exactly one line; line feeds inside strings come out escaped. The small converters supply
 * the nested values, and RenderJSON assembles them in output order.
 */
#include "JSONRendering.h"

#include <nlohmann/json.hpp>

namespace TONARC::Check {

namespace {

// The fields keep the order in which the format lists them.
using json = nlohmann::ordered_json;

// These words are part of the output format, so they differ from the text form, which says "fatal
// error". Kinds without a case of their own become "note".
const char* Severity(Message::MessageKind kind) {
    switch (kind) {
    case Message::MessageKind::FatalError:
        return "fatal";
    case Message::MessageKind::Error:
        return "error";
    case Message::MessageKind::Warning:
        return "warning";
    default:
        return "note";
    }
}

// A missing range becomes JSON null, so the "range" key is present either way.
json ToJSON(const std::optional<Range>& where) {
    if (!where) {
        return nullptr;
    }
    return {{"start", {{"line", where->Start.Line}, {"column", where->Start.Column}}},
            {"end", {{"line", where->End.Line}, {"column", where->End.Column}}}};
}

// The compiler's own position, passed on unconverted: its column counts bytes from 0, while
// "range" counts characters from 1.
json ToJSON(const Message::SourceLocation& reported) {
    return {{"line", reported.Line}, {"byteColumn", reported.Column}};
}

} // namespace

std::string RenderJSON(const Diagnostic& diagnostic) {
    // Starts as an explicit array so that a diagnostic without notes yields [] rather than null.
    json related = json::array();
    for (const auto& note : diagnostic.Related) {
        related.push_back({{"file", note.File},
                           {"range", ToJSON(note.Where)},
                           {"severity", Severity(note.Kind)},
                           {"code", static_cast<int>(note.ID)},
                           {"message", note.Text},
                           {"reported", ToJSON(note.Reported)}});
    }
    const json object = {
        {"version", JSONFormatVersion},
        {"file", diagnostic.File},
        {"range", ToJSON(diagnostic.Where)},
        {"severity", Severity(diagnostic.Kind)},
        {"code", static_cast<int>(diagnostic.ID)},
        {"warning", diagnostic.WarningName.empty() ? json(nullptr) : json(diagnostic.WarningName)},
        {"message", diagnostic.Text},
        {"help", diagnostic.Help},
        {"related", related},
        {"reported", ToJSON(diagnostic.Reported)},
    };
    // Invalid UTF-8 from the source is replaced rather than refused.
    return object.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace TONARC::Check
