#pragma once
// The four launch arguments and the checks that decide whether the program
// runs at all. A failed check is not an error to show: the caller reports
// it in one line on standard error and ends the program. The message file is
// opened here, once, and what was opened is what the check decides on.

#include <optional>
#include <string>

#include "runtime/command_line.h"
#include "runtime/file_handle.h"

struct TLaunchSettings {
  std::string languageCode;
  std::string ownAddress;
  // The message file as the check opened it; the window reads this very file.
  TFileHandle messageFile;
  std::string outboxDirectory;
};

struct TLaunchCheck {
  std::optional<TLaunchSettings> settings;
  // Why the program may not run, when settings is empty.
  std::string failure;
};

TLaunchCheck CheckLaunch(const TCommandLine& commandLine);
void ReportLaunchFailure(const std::string& failure);
