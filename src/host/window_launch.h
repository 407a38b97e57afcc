#pragma once
// Starting the window as any host does: the four launch arguments, then a
// wait for its end. The program is the one named by VELTRANE_MAIL, else the
// veltrane-mail beside the host's own executable, else the one on PATH. A host
// asked to end (SIGTERM, SIGINT, SIGHUP) while the window is open passes the
// request on to it.

#include <string>

#include "host/host_settings.h"

struct TWindowEnd {
  bool exited = false;
  int status = 0;  // the exit status, when exited
  int signal = 0;  // the signal that ended it, when not
};

std::string WindowProgram(const TEnvironment& environment);

// Raises EHostFailure when the program cannot be started at all.
TWindowEnd RunWindow(const std::string& program, const std::string& language,
                     const std::string& ownAddress, const std::string& messageFile,
                     const std::string& outbox);
