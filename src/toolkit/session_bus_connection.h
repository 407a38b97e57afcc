#pragma once
// The session bus connected ahead, on a thread of its own. The accessibility
// bridge connects to the bus when the window first asks for it, and there
// the main thread would wait for the socket, the authentication and the
// bus's hello before the window could go on to its first paint; made here
// while the main thread builds the window, the connection is ready when the
// bridge asks for it, which then costs the bridge no more than its question
// whether an accessibility bus runs.

#include <thread>

class TSessionBusConnection {
 public:
  TSessionBusConnection() = default;
  TSessionBusConnection(const TSessionBusConnection&) = delete;
  TSessionBusConnection& operator=(const TSessionBusConnection&) = delete;
  // Waits for a connection still being made.
  ~TSessionBusConnection();

  // Once Qt's application exists; a second call changes nothing.
  void Start();
  // Returns once the connection is made, or failed; to be called while Qt is
  // whole, since Qt's own globals must not end under a thread still in it.
  void Wait();

 private:
  std::thread connecting;
};
