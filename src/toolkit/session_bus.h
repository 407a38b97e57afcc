#pragma once
// The session bus that Qt's accessibility bridge connects to when it starts.
// Where no session bus runs, libdbus would fork and run dbus-launch to look
// for one; where that program is not installed, the search can only fail, so
// the start-up skips it.

#include <string>

// What the lookup of libdbus depends on, read from the environment or given by tests.
struct TBusEnvironment {
  // DBUS_SESSION_BUS_ADDRESS, empty when not set.
  std::string address;
  // XDG_RUNTIME_DIR, where a session bus listens on the socket "bus".
  std::string runtimeDirectory;
  // DISPLAY: libdbus looks for a bus through dbus-launch only on a display.
  std::string display;
  // PATH, searched for dbus-launch after libdbus's own directory.
  std::string path;
  // Where libdbus looks for dbus-launch first.
  std::string libdbusDirectory = "/usr/bin";
};

TBusEnvironment BusEnvironment();

// True when libdbus would run dbus-launch and dbus-launch is not installed:
// no bus can be found then.
bool AutolaunchCannotFindABus(const TBusEnvironment& environment);

// Before any thread but the main one runs, since it may set the environment:
// where no bus can be found, tells libdbus that there is none, so that it never
// forks to look for one.
void SkipHopelessBusLookup();

// Whether a session bus is named by the environment or listens in the
// runtime directory, so that connecting to it can be done ahead.
bool SessionBusKnown(const TBusEnvironment& environment);
