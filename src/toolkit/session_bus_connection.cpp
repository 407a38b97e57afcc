// TSessionBusConnection: Qt keeps the one connection to the session bus for
// the whole process, whichever thread first asks for it, and hands the same
// to the accessibility bridge.

#include "toolkit/session_bus_connection.h"

#include <QDBusConnection>

#include <system_error>

TSessionBusConnection::~TSessionBusConnection() {
  Wait();
}

void TSessionBusConnection::Wait() {
  if (connecting.joinable()) {
    connecting.join();
  }
}

void TSessionBusConnection::Start() {
  if (connecting.joinable()) {
    return;
  }
  try {
    connecting = std::thread([] { QDBusConnection::sessionBus(); });
  } catch (const std::system_error&) {
    // Without the thread the bridge connects as it would have anyway.
  }
}
