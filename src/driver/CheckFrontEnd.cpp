/*
 * Turns an argument list into per-file checks and one exit status. ParseCommandLine throws on a
 * bad argument before a file is touched; RunCheckFrontEnd then answers version and help, settles
 * colour and calls CheckFile for each input. CheckFile reads the text, collects the messages of
 * the compile function it was given, has CheckSource make diagnostics of them, and renders those
 * as JSON to `out` or as text to `err`. A standard exception from one file ends in
 * RunCheckFrontEnd, so the remaining inputs still run.
 */
#include "CheckFrontEnd.h"

#include "ExitStatus.h"
#include "File.h"
#include "MessagePrinter.h"
#include "check/CheckSource.h"
#include "check/CommandNames.h"
#include "check/JSONRendering.h"
#include "check/SourceFacts.h"
#include "check/TextRendering.h"
#include "check/Warning.h"
#include "diagnostics/IOException.h"

#include <exception>
#include <new>
#include <optional>

namespace TONARC::Driver {

namespace {

// The warning names are typed by hand here and have to match the Warnings table that FindWarning
// searches.
const char* const Usage =
    "Usage: tonarc-check [<options>...] <input_file>...\n"
    "\n"
    "Checks each file as tonarc compiles it, without writing anything, and prints each\n"
    "diagnostic with its line and column, the source line, a caret and help.\n"
    "\n"
    "Options:\n"
    "  --help                 print this help message\n"
    "  --version              print version info\n"
    "  --entry NAME           specify entry point (default Main)\n"
    "  --format=text|json     diagnostics as text on standard error (the default), or one\n"
    "                         JSON object per line on standard output\n"
    "  --color=auto|always|never\n"
    "                         colour the text on a terminal only (auto, the default)\n"
    "  -Wno-NAME, -WNAME      turn a warning off or on: run-on-statement,\n"
    "                         note-named-like-phrase, unused-phrase, unused-composition\n"
    "  --werror, -Werror      report warnings as errors\n";
const char* const VersionBanner = "tonarc-check v0.3.1010.0\n"
                                  "Checks music macro language sources and explains mistakes.\n";

// Color stays a word until RunCheckFrontEnd combines it with JSON and errIsTerminal, which parsing
// doesn't know.
struct CommandLine {
    bool Help = false;
    bool Version = false;
    bool JSON = false;
    std::string Color = "auto";
    Check::CheckOptions Options;
    std::vector<std::string> Inputs;
};

// Carries the whole argument as typed, for the message that quotes it.
struct UnknownOption {
    std::string Name;
};
// Thrown for a missing value, a value outside the accepted words, or a second --entry.
struct InvalidCommandLine {};

// "--name=value" or "--name value"; true when the argument is the option.
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
               std::string& value) {
    const std::string& argument = arguments[i];
    if (argument == name) {
        if (i + 1 >= arguments.size()) {
            throw InvalidCommandLine{};
        }
        // Moves the caller's index too, so its loop skips the value. The value is taken whatever
        // it looks like: "--entry --help" names the entry point "--help".
        value = arguments[++i];
        return true;
    }
    // Matching at position 0 only makes this a prefix test. For "--format=json" the name has 8
    // characters, so the value starts at index 9; "--format=" gives an empty value.
    if (argument.rfind(name + "=", 0) == 0) {
        value = argument.substr(name.size() + 1);
        return true;
    }
    return false;
}

// For --format, --color and the individual warnings, the last setting wins.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    // Stays empty until --entry is seen, so a repeat is caught even when the first one named the
    // default.
    std::optional<std::string> entry;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string value;
        // An empty argument and a lone "-" count as inputs, and so does everything after "--",
        // even if it starts with a dash.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            line.Inputs.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            line.Help = true;
        } else if (argument == "--version") {
            line.Version = true;
        } else if (argument == "--werror" || argument == "-Werror") {
            line.Options.WarningsAsErrors = true;
        } else if (TakeValue(arguments, i, "--entry", value)) {
            if (entry) {
                throw InvalidCommandLine{};
            }
            entry = value;
        } else if (TakeValue(arguments, i, "--format", value)) {
            if (value != "text" && value != "json") {
                throw InvalidCommandLine{};
            }
            line.JSON = value == "json";
        } else if (TakeValue(arguments, i, "--color", value)) {
            if (value != "auto" && value != "always" && value != "never") {
                throw InvalidCommandLine{};
            }
            line.Color = value;
        } else if (argument.rfind("-W", 0) == 0) {
            // This test has to follow the one for -Werror, or "error" would be looked up as a
            // warning name and rejected.
            const bool off = argument.rfind("-Wno-", 0) == 0;
            // Drops 5 characters from "-Wno-unused-phrase" or 2 from "-Wunused-phrase"; both leave
            // "unused-phrase".
            const auto warning = Check::FindWarning(argument.substr(off ? 5 : 2));
            if (!warning) {
                throw UnknownOption{argument};
            }
            if (off) {
                line.Options.DisabledWarnings.insert(*warning);
            } else {
                line.Options.DisabledWarnings.erase(*warning);
            }
        } else {
            throw UnknownOption{argument};
        }
    }
    // An explicit "--entry=" keeps its empty name; the default applies only when the option is
    // absent.
    line.Options.EntryPoint = entry.value_or("Main");
    return line;
}

// Joins the printer's two steps in a plain function whose address CheckFile can pass to
// CheckSource.
std::string MessageText(const Message::MessageItem& item) {
    return MessagePrinter::SubstituteArgs(MessagePrinter::GetText(item.ID), item.Args);
}

// Compiles one file and prints what it reported; the exit status it calls for.
int CheckFile(const CommandLine& line, const std::string& inputName, std::ostream& out,
              IStdErrWriter& err, bool color, const CompileFunction& compile) {
    const std::string sourceText = ReadTextFile(inputName);
    std::vector<Message::MessageItem> messages;
    // The return value is dropped: what counts here is the messages, which the callback copies
    // into the local list.
    compile(inputName, sourceText, line.Options.EntryPoint,
            [&messages](const Message::MessageItem& item) {
                messages.push_back(item);
                return true;
            });
    // Must outlive the loop below, which passes a pointer to its text to RenderText.
    const Check::SourceFacts facts(sourceText, Check::GetCommandNames());
    const std::vector<Check::Diagnostic> diagnostics =
        Check::CheckSource(inputName, facts, messages, line.Options, &MessageText);
    // The lines of a file saved as UTF-16 are no text to show.
    const bool showSource = facts.Encoding == Check::SourceEncoding::Plain;
    for (const auto& diagnostic : diagnostics) {
        if (line.JSON) {
            out << Check::RenderJSON(diagnostic);
        } else {
            err.Write(Check::RenderText(diagnostic, showSource ? &facts.Text : nullptr, color));
        }
    }
    out.flush();
    // Judged by the diagnostics CheckSource returned, not by whether the compile function
    // succeeded.
    return Check::HasErrors(diagnostics) ? ExitCompilationFailed : ExitSuccess;
}

} // namespace

int RunCheckFrontEnd(const std::vector<std::string>& arguments, std::ostream& out,
                     IStdErrWriter& err, bool errIsTerminal, const CompileFunction& compile) {
    CommandLine line;
    try {
        line = ParseCommandLine(arguments);
    } catch (const UnknownOption& e) {
        out << "Unknown option: " << e.Name << std::endl;
        return ExitEnvironmentFailed;
    } catch (const InvalidCommandLine&) {
        out << "Invalid command line" << std::endl;
        return ExitEnvironmentFailed;
    }
    // Version wins over help when both are given, and either one leaves the inputs unread.
    if (line.Version) {
        out << VersionBanner << std::flush;
        return ExitSuccess;
    }
    if (line.Help || line.Inputs.empty()) {
        out << Usage << std::flush;
        return ExitSuccess;
    }
    // JSON output rules colour out even under --color=always; "never" fails both comparisons.
    const bool color =
        !line.JSON && (line.Color == "always" || (line.Color == "auto" && errIsTerminal));
    int status = ExitSuccess;
    for (const auto& inputName : line.Inputs) {
        // Starts as the failure status, so each handler below only has to set the text.
        int fileStatus = ExitEnvironmentFailed;
        // A file that cannot be read is reported as tonarc reports it, on standard output, or
        // on standard error when standard output carries JSON; the other files are checked.
        std::string failure;
        // The handlers run from derived to base: both file exceptions are IOExceptions, and those
        // are std::exceptions. A base placed first would hide the file name and the size limit.
        try {
            fileStatus = CheckFile(line, inputName, out, err, color, compile);
        } catch (const FileOpenException& e) {
            failure = "Unable to open file '" + e.GetFileName() + "'\n";
        } catch (const FileTooLargeException& e) {
            failure = "Input file '" + e.GetFileName() +
                      "' is too large (must be <= " + std::to_string(e.GetLimit()) + " bytes)\n";
        } catch (const IOException&) {
            failure = "Unable to read/write file\n";
        } catch (const std::bad_alloc&) {
            failure = "Out of memory\n";
        } catch (const std::exception& e) {
            failure = "Unknown error: '" + std::string(e.what()) + "'\n";
        }
        // Empty exactly when CheckFile returned normally.
        if (!failure.empty()) {
            if (line.JSON) {
                err.Write(failure);
            } else {
                out << failure << std::flush;
            }
        }
        // The worst file decides: statuses 1, 2 and 0 end as 2, whatever their order.
        status = std::max(status, fileStatus);
    }
    return status;
}

} // namespace TONARC::Driver
