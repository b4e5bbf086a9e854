/*
 * Runs the tonarc command line: reads a source file, passes it to the compile function supplied by
 * the caller and writes the resulting MIDI file. RunFrontEnd wraps Run in RunGuarded; Run finds
 * the input, entry point and output, by a short path or through the option parser, and both ways
 * meet in CompileFile. RunGuarded is also the outer frame of tonarc-events: it turns exceptions
 * into one line and an exit status, so the code inside it can simply throw.
 */
#include "FrontEnd.h"

#include "CommandLine.h"
#include "File.h"
#include "MessagePrinter.h"
#include "StdErrWriters.h"
#include "diagnostics/IOException.h"

#include <algorithm>
#include <boost/program_options.hpp>
#include <exception>
#include <memory>
#include <new>
#include <utility>

namespace TONARC::Driver {

namespace po = boost::program_options;

namespace {

const char* const UsageLine = "Usage: tonarc [<options>...] <input_file> [<output_file>]\n\n";
const char* const VersionBanner = "TONARC v0.3.1010.0\n"
                                  "Compiles music macro language sources to Standard MIDI Files.\n";

// "out" is listed here and is also the second positional name in Run, so `--out x.mid` and a bare
// second name fill the same value.
po::options_description VisibleOptions() {
    po::options_description visible("Options", po::options_description::m_default_line_length,
                                    po::options_description::m_default_line_length / 2);
    // clang-format off
    visible.add_options()
        ("help", "print this help message")
        ("version", "print version info")
        ("entry", po::value<std::string>(), "specify entry point")
        ("out", po::value<std::string>(), "name output file");
    // clang-format on
    return visible;
}

int CompileFile(const std::string& inputName, const std::string& entryPoint,
                const std::optional<std::string>& output, std::ostream& out,
                const CompileFunction& compile) {
    // The callback holds a raw pointer to this writer, so the writer is declared first and lives
    // until the function returns.
    const std::unique_ptr<IStdErrWriter> writer = CreateStdErrWriter();
    Message::MessageCallback callback = MessagePrinter(writer.get());

    std::string sourceText = ReadTextFile(inputName);
    const std::optional<std::vector<std::uint8_t>> bytes =
        compile(inputName, std::move(sourceText), entryPoint, std::move(callback));
    if (!bytes) {
        // Nothing has been opened for writing yet, so a failed compilation leaves an earlier
        // output file as it was.
        return ExitCompilationFailed;
    }
    // The derived name can be the input itself: compiling "a.mid" from the current directory gives
    // "a.mid" again, which the next test refuses.
    const std::string outputName = output ? *output : GetDefaultOutputName(inputName);
    // Writing would truncate the source itself.
    if (IsSameFile(outputName, inputName)) {
        out << "Output file '" << outputName << "' is the input file" << std::endl;
        return ExitEnvironmentFailed;
    }
    WriteBinaryFile(outputName, *bytes);
    out.flush();
    return ExitSuccess;
}

int Run(const std::vector<std::string>& arguments, std::ostream& out,
        const CompileFunction& compile) {
    // The common `tonarc <input_file> [<output_file>]` means what the parser would make of it,
    // without the cost of setting the parser up.
    if (!arguments.empty() && arguments.size() <= 2 &&
        std::all_of(arguments.begin(), arguments.end(), IsPlainArgument)) {
        // With one argument the output stays empty, and CompileFile derives the name from the
        // input.
        const std::optional<std::string> output =
            arguments.size() == 2 ? std::optional<std::string>(arguments[1]) : std::nullopt;
        return CompileFile(arguments[0], "Main", output, out, compile);
    }
    const po::options_description visible = VisibleOptions();
    po::positional_options_description positional;
    positional.add("input", 1).add("out", 1);
    const po::variables_map variables = ParseCommandLine(arguments, visible, positional);
    if (const std::optional<int> answered =
            AnswerVersionOrHelp(variables, out, VersionBanner, UsageLine, visible)) {
        return *answered;
    }
    // The count is tested first because as<std::string>() throws on a value that was not given.
    const auto optionalString = [&variables](const char* name) -> std::optional<std::string> {
        if (variables.count(name) == 0) {
            return std::nullopt;
        }
        return variables[name].as<std::string>();
    };
    return CompileFile(variables["input"].as<std::string>(),
                       optionalString("entry").value_or("Main"), optionalString("out"), out,
                       compile);
}

} // namespace

// The directory is cut off before the dot is looked for, so a dot in a directory name does no
// harm: "v1.2/tune" gives "tune.mid". Only the last extension goes: "songs/tune.a.mml" gives
// "tune.a.mid". Both kinds of slash count as separators on every platform.
std::string GetDefaultOutputName(const std::string& inputName) {
    const std::size_t separator = inputName.find_last_of("/\\");
    std::string name = separator == std::string::npos ? inputName : inputName.substr(separator + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name + ".mid";
}

int RunFrontEnd(const std::vector<std::string>& arguments, std::ostream& out,
                const CompileFunction& compile) {
    return RunGuarded(out, [&] { return Run(arguments, out, compile); });
}

int RunGuarded(std::ostream& out, const std::function<int()>& run) {
    // Starts as failure, so each handler below only has to print its line.
    int status = ExitEnvironmentFailed;
    try {
        status = run();
    } catch (const FileOpenException& e) {
        out << "Unable to open file '" << e.GetFileName() << "'" << std::endl;
    } catch (const FileTooLargeException& e) {
        out << "Input file '" << e.GetFileName() << "' is too large (must be <= " << e.GetLimit()
            << " bytes)" << std::endl;
    } catch (const IOException&) {
        out << "Unable to read/write file" << std::endl;
    } catch (const po::unknown_option& e) {
        // Handlers run from the special to the general: unknown_option is a po::error, and that in
        // turn is a std::exception. Moved down, this one would never be reached and the option
        // name would be lost.
        out << "Unknown option: " << e.get_option_name() << std::endl;
    } catch (const po::error&) {
        out << "Invalid command line" << std::endl;
    } catch (const std::bad_alloc&) {
        out << "Out of memory" << std::endl;
    } catch (const std::exception& e) {
        out << "Unknown error: '" << e.what() << "'" << std::endl;
    }
    // A version, usage or error line that never arrived is a failure like any other.
    if (!out.flush()) {
        // The failed stream cannot carry its own error, so this goes to standard error. The status
        // becomes 2 even when the work itself had succeeded, as with a help text sent to a closed
        // pipe.
        CreateStdErrWriter()->Write("Unable to write to standard output\n");
        return ExitEnvironmentFailed;
    }
    return status;
}

} // namespace TONARC::Driver
