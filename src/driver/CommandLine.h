#pragma once

#include "ExitStatus.h"

#include <boost/program_options.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace TONARC::Driver {

/// Parses a front end's command line: the visible options and a hidden `input`, the
/// positional arguments as given, in this platform's parsing style.
boost::program_options::variables_map
ParseCommandLine(const std::vector<std::string>& arguments,
                 const boost::program_options::options_description& visible,
                 const boost::program_options::positional_options_description& positional);

/// True for an argument that this platform's parsing style takes as a positional value
/// whatever the options are: not empty, and not starting like an option.
bool IsPlainArgument(const std::string& argument);

/// Prints the version banner for `--version`, or the usage line and the visible options for
/// `--help` or a command line without an input; the exit status when it answered.
std::optional<int> AnswerVersionOrHelp(const boost::program_options::variables_map& variables,
                                       std::ostream& out, const char* versionBanner,
                                       const char* usageLine,
                                       const boost::program_options::options_description& visible);

} // namespace TONARC::Driver
