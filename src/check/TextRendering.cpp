/*
 * Renders a diagnostic for a terminal: a headline, the source line with the range marked beneath
 * it, the help lines, and then a headline and snippet for each related note. Writer gathers the
 * output in one string, and RenderText fixes the order of the parts. Colour changes only the
 * escape codes around the text, not the text itself.
 */
#include "TextRendering.h"

#include <cstdio>

namespace TONARC::Check {

namespace {

const char* const Bold = "\x1b[1m";
const char* const Reset = "\x1b[0m";
const char* const Green = "\x1b[1;32m";
const char* const Cyan = "\x1b[1;36m";

// Errors and fatal errors share the default colour.
const char* KindColor(Message::MessageKind kind) {
    switch (kind) {
    case Message::MessageKind::Warning:
        return "\x1b[1;35m";
    case Message::MessageKind::Note:
        return Cyan;
    default:
        return "\x1b[1;31m";
    }
}

const char* KindName(Message::MessageKind kind) {
    switch (kind) {
    case Message::MessageKind::FatalError:
        return "fatal error";
    case Message::MessageKind::Error:
        return "error";
    case Message::MessageKind::Warning:
        return "warning";
    default:
        return "note";
    }
}

// Output is appended through Paint and Plain, so the colour switch is tested in one place.
class Writer {
  public:
    explicit Writer(bool color) : Color(color) {}

    void Paint(const char* style, const std::string& text) {
        Out += Color ? style + text + Reset : text;
    }
    void Plain(const std::string& text) { Out += text; }

    void Headline(const std::string& file, const std::optional<Range>& where,
                  Message::MessageKind kind, const std::string& text, const std::string& tags) {
        // Without a range the headline names just the file, as in "file:".
        std::string locus = file + ":";
        if (where) {
            locus +=
                std::to_string(where->Start.Line) + ":" + std::to_string(where->Start.Column) + ":";
        }
        Paint(Bold, locus);
        Plain(" ");
        Paint(KindColor(kind), std::string(KindName(kind)) + ":");
        Plain(" " + text + " " + tags + "\n");
    }

    void Snippet(const SourceText* source, const std::optional<Range>& where) {
        // Nothing is printed when there is no source, no range, or a start line past the end of
        // the text.
        if (source == nullptr || !where || where->Start.Line > source->GetLineCount()) {
            return;
        }
        const std::string_view line = source->GetLine(where->Start.Line);
        char number[32];
        // Five digits and " | " take eight columns, the same as the blank gutter printed below, so
        // the marks line up for line numbers up to 99999.
        std::snprintf(number, sizeof number, "%5llu | ",
                      static_cast<unsigned long long>(where->Start.Line));
        Plain(number + std::string(line) + "\n");
        Plain("      | ");
        std::string pad;
        std::uint64_t column = 1;
        // Adds one pad character per source character, not per byte. Tabs are copied as tabs so
        // that the terminal widens both lines alike.
        for (std::size_t i = 0; i < line.size() && column < where->Start.Column; ++i) {
            if (StartsCharacter(line[i])) {
                pad += line[i] == '\t' ? '\t' : ' ';
                ++column;
            }
        }
        const std::uint64_t lineEnd = CountCharacters(line) + 1;
        // A range that runs on to another line is marked to the end of its first line.
        const std::uint64_t end =
            where->End.Line == where->Start.Line ? where->End.Column : lineEnd;
        // The end column is exclusive: columns 3 to 6 give "^~~". An empty range still gets its
        // caret.
        std::string marks = "^";
        for (std::uint64_t c = where->Start.Column + 1; c < end; ++c) {
            marks += '~';
        }
        Plain(pad);
        Paint(Green, marks);
        Plain("\n");
    }

    std::string Out;

  private:
    bool Color;
};

// A code 12 with the warning name "x" gives "[12] [-Wx]" as a warning and "[12] [-Werror=x]" as
// any other kind.
std::string Tags(const Diagnostic& diagnostic) {
    std::string tags = "[" + std::to_string(static_cast<int>(diagnostic.ID)) + "]";
    if (!diagnostic.WarningName.empty()) {
        tags += diagnostic.Kind == Message::MessageKind::Warning
                    ? " [-W" + diagnostic.WarningName + "]"
                    : " [-Werror=" + diagnostic.WarningName + "]";
    }
    return tags;
}

} // namespace

// A null source leaves out the snippets but keeps the headlines and help.
std::string RenderText(const Diagnostic& diagnostic, const SourceText* source, bool color) {
    Writer writer(color);
    writer.Headline(diagnostic.File, diagnostic.Where, diagnostic.Kind, diagnostic.Text,
                    Tags(diagnostic));
    writer.Snippet(source, diagnostic.Where);
    for (const auto& help : diagnostic.Help) {
        writer.Paint(Cyan, "help:");
        writer.Plain(" " + help + "\n");
    }
    // Related notes carry their numeric code but no warning name and no help lines.
    for (const auto& related : diagnostic.Related) {
        writer.Headline(related.File, related.Where, related.Kind, related.Text,
                        "[" + std::to_string(static_cast<int>(related.ID)) + "]");
        writer.Snippet(source, related.Where);
    }
    return writer.Out;
}

} // namespace TONARC::Check
