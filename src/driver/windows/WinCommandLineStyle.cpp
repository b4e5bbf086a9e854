#include "driver/CommandLineStyle.h"

#include <boost/program_options/cmdline.hpp>

namespace TONARC::Driver {

namespace {
namespace style = boost::program_options::command_line_style;

// Long options with "--" or a single dash, short ones also with "/", values adjacent or next,
// names in any case; no abbreviation, no grouping.
constexpr int WindowsStyle = style::allow_long | style::allow_short | style::allow_dash_for_short |
                             style::allow_slash_for_short | style::long_allow_adjacent |
                             style::long_allow_next | style::short_allow_adjacent |
                             style::short_allow_next | style::long_case_insensitive |
                             style::short_case_insensitive | style::allow_long_disguise;
static_assert(WindowsStyle == 7423);
} // namespace

int GetCommandLineStyle() { return WindowsStyle; }

} // namespace TONARC::Driver
