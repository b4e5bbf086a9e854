#pragma once

namespace TONARC::Driver {

/// The exit statuses of every front end.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitCompilationFailed = 1;
inline constexpr int ExitEnvironmentFailed = 2;

} // namespace TONARC::Driver
