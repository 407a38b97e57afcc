#pragma once
// The host's commands, each returning the exit status it ends with. Failures
// are raised, not returned: main catches them in one place.

#include "host/host_command_line.h"
#include "host/host_settings.h"

int OpenCommand(const THostInvocation& invocation, const TEnvironment& environment);
int ComposeCommand(const THostInvocation& invocation, const TEnvironment& environment);
int FlushCommand(const THostInvocation& invocation, const TEnvironment& environment);
int ListCommand(const THostInvocation& invocation, const TEnvironment& environment);
int DropCommand(const THostInvocation& invocation, const TEnvironment& environment);
