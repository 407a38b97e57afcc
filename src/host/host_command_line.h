#pragma once
// The host's command line: one command, its arguments, and the options,
// which may stand before or after the command. "--" ends the options. Every
// misuse raises EHostUsage with the line that says what is wrong.

#include <string>
#include <vector>

#include "host/host_settings.h"

enum class THostCommand { Open, Compose, Flush, List, Drop, Help };

struct THostInvocation {
  THostCommand command = THostCommand::Help;
  // The command whose usage --help asks for; Help for the general one.
  THostCommand helpFor = THostCommand::Help;
  std::vector<std::string> arguments;
  // compose --subject
  std::string subject;
  bool subjectGiven = false;
  TSettingOverrides overrides;
};

THostInvocation ParseHostCommandLine(int argc, const char* const* argv);

// The usage text of one command, or of all, ending with a line end.
std::string HostUsage(THostCommand command);
