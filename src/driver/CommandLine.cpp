/*
 * Wraps Boost.Program_options for front ends that share an `input` positional. ParseCommandLine
 * fills a variables map, which AnswerVersionOrHelp then inspects. Parsing and IsPlainArgument both
 * take their style from GetCommandLineStyle, so they agree on what a leading slash means.
 */
#include "CommandLine.h"

#include "CommandLineStyle.h"

namespace TONARC::Driver {

namespace po = boost::program_options;

po::variables_map ParseCommandLine(const std::vector<std::string>& arguments,
                                   const po::options_description& visible,
                                   const po::positional_options_description& positional) {
    // Kept apart from `visible`, so the parser knows `input` but the help text doesn't list it.
    po::options_description hidden;
    hidden.add_options()("input", po::value<std::string>());
    po::options_description all;
    all.add(visible).add(hidden);

    po::variables_map variables;
    po::store(po::command_line_parser(arguments)
                  .options(all)
                  .positional(positional)
                  .style(GetCommandLineStyle())
                  .run(),
              variables);
    // Runs the options' notifiers and required checks, which storing alone doesn't do.
    po::notify(variables);
    return variables;
}

bool IsPlainArgument(const std::string& argument) {
    if (argument.empty() || argument.front() == '-') {
        return false;
    }
    // "/tmp/a" is plain only where the style doesn't let a slash start a short option.
    return argument.front() != '/' ||
           (GetCommandLineStyle() & po::command_line_style::allow_slash_for_short) == 0;
}

std::optional<int> AnswerVersionOrHelp(const po::variables_map& variables, std::ostream& out,
                                       const char* versionBanner, const char* usageLine,
                                       const po::options_description& visible) {
    if (variables.count("version") != 0) {
        out << versionBanner << std::flush;
        return ExitSuccess;
    }
    // A missing input counts as a request for help, so it also exits with success.
    if (variables.count("help") != 0 || variables.count("input") == 0) {
        out << usageLine << visible << '\n' << std::flush;
        return ExitSuccess;
    }
    return std::nullopt;
}

} // namespace TONARC::Driver
