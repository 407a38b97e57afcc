#pragma once
// Where the host keeps its files, after the XDG base directories: the
// settings under $XDG_CONFIG_HOME (default ~/.config), the work folders of
// open and compose under $XDG_STATE_HOME (default ~/.local/state), each in
// veltrane-host/.

#include <string>

#include "host/host_settings.h"

std::string ConfigFilePath(const TEnvironment& environment);
// The folder of the work folders, created with mode 0700 where missing.
std::string StateRoot(const TEnvironment& environment);
