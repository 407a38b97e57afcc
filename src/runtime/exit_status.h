#pragma once
// The program's exit statuses, written down once.

enum class TExitStatus {
  Success = 0,         // Send, Escape or closing the window
  StartupIoError = 1,  // the message file could not be read, or no display
  LaunchFailure = 2,   // wrong arguments or a missing message file
};
