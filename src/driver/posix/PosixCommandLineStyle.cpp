#include "driver/CommandLineStyle.h"

#include <boost/program_options/cmdline.hpp>

namespace TONARC::Driver {

namespace {
namespace style = boost::program_options::command_line_style;

// Long options with "--" or a single dash, values adjacent or next, names in any case; no
// abbreviation, no grouping. Slashes do not start options, so "/tmp/song.txt" is an input.
constexpr int PosixStyle = style::allow_long | style::allow_short | style::allow_dash_for_short |
                           style::long_allow_adjacent | style::long_allow_next |
                           style::short_allow_adjacent | style::short_allow_next |
                           style::long_case_insensitive | style::short_case_insensitive |
                           style::allow_long_disguise;
static_assert(PosixStyle == 7415);
} // namespace

int GetCommandLineStyle() { return PosixStyle; }

} // namespace TONARC::Driver
