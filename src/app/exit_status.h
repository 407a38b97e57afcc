#pragma once
// The program's exit statuses, written down once. The program level chooses
// them; the toolkit only reports what happened and ends with what it is given.

namespace ExitStatus {

// Send, Escape or closing the window; --help or --version printed.
inline constexpr int Success = 0;
// The message file could not be read, no display could be opened, or the
// text of --help or --version could not be written.
inline constexpr int StartupIoError = 1;
// Wrong arguments or a missing message file.
inline constexpr int LaunchFailure = 2;

}  // namespace ExitStatus
