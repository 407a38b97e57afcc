// Whether the start-up skips libdbus's search for a session bus: only where
// that search would run dbus-launch and no dbus-launch is installed. Every
// other way libdbus finds a bus (the address, the runtime directory's socket,
// an installed dbus-launch) stays as it was. The connection is made ahead
// only to a bus that is there: named, or listening in the runtime directory.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_directory.h"
#include "toolkit/session_bus.h"

namespace {

namespace fs = std::filesystem;

enum class TEntry { Socket, File, Program, Directory };

struct TPlanted {
  const char* path;  // under the test's directory
  TEntry entry;
};

// The defaults describe a session with a display, a runtime directory and a PATH but neither a bus
// nor a dbus-launch, so a row names only what differs from that. The expected `skipped` has no
// default, and each row states it.
struct TCase {
  const char* name;
  const char* address = "";
  bool display = true;
  bool runtimeDirectory = true;
  // PATH, each "@" the test's directory.
  const char* path = "@/bin";
  std::vector<TPlanted> planted = {};
  bool skipped;
  bool known = false;
};

void Plant(const fs::path& where, TEntry entry) {
  // Makes parents such as "bin", which the test doesn't create beforehand.
  fs::create_directories(where.parent_path());
  if (entry == TEntry::Directory) {
    fs::create_directory(where);
    return;
  }
  if (entry == TEntry::Socket) {
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, where.c_str(), sizeof(address.sun_path) - 1);
    // Binding creates the socket's entry in the file system, and closing the descriptor doesn't
    // remove it. What stays is a path of the socket type with nobody listening, which is enough
    // for the row that expects a known bus.
    ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(socketFd);
    return;
  }
  WriteWholeFile(where, "#!/bin/sh\nexit 1\n");
  // File and Program have the same content; only the owner's permission to execute tells them
  // apart.
  fs::permissions(where, entry == TEntry::Program ? fs::perms::owner_all : fs::perms::owner_read);
}

// Puts `root` in place of each "@": with root "/tmp/t", "@/none:@/bin" becomes
// "/tmp/t/none:/tmp/t/bin". The search goes on behind the inserted text, so an "@" within root
// itself is not expanded again, which would never end.
std::string Expanded(std::string text, const std::string& root) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, root);
    at += root.size();
  }
  return text;
}

// The two answers are separate: "disabled:" is an address, so the lookup is not skipped, yet it
// names no bus to connect to ahead. An installed dbus-launch likewise stops the skip without
// making a bus known.
const TCase kCases[] = {
    {.name = "nothing to find", .skipped = true},
    {.name = "an address is given",
     .address = "unix:path=/run/user/1000/bus",
     .skipped = false,
     .known = true},
    {.name = "the address that names none", .address = "disabled:", .skipped = false},
    {.name = "no display: libdbus does not fork", .display = false, .skipped = false},
    {.name = "the runtime directory holds the bus",
     .planted = {{"run/bus", TEntry::Socket}},
     .skipped = false,
     .known = true},
    {.name = "a file named bus is no bus", .planted = {{"run/bus", TEntry::File}}, .skipped = true},
    {.name = "no runtime directory", .runtimeDirectory = false, .skipped = true},
    {.name = "dbus-launch in libdbus's directory",
     .planted = {{"libdbus/dbus-launch", TEntry::Program}},
     .skipped = false},
    {.name = "dbus-launch on PATH",
     .path = "@/none:@/bin",
     .planted = {{"bin/dbus-launch", TEntry::Program}},
     .skipped = false},
    {.name = "dbus-launch that cannot run",
     .planted = {{"bin/dbus-launch", TEntry::File}},
     .skipped = true},
    {.name = "a directory named dbus-launch",
     .planted = {{"bin/dbus-launch", TEntry::Directory}},
     .skipped = true},
};

TEST(SessionBus, TheLookupIsSkippedOnlyWhereItCannotFindABusAndAKnownBusIsConnectedAhead) {
  TTempDirectory directory;
  const std::string root = directory.Path().string();
  for (const TCase& test : kCases) {
    // The rows share one directory, and a dbus-launch or socket left by one would change the
    // answer for the next.
    EmptyDirectory(directory.Path());
    // These two exist in every row, so what counts is what they hold.
    fs::create_directories(directory.Path() / "run");
    fs::create_directories(directory.Path() / "libdbus");
    for (const TPlanted& planted : test.planted) {
      Plant(directory.Path() / planted.path, planted.entry);
    }
    // The environment is handed over as plain values, so the process's own variables stay
    // untouched.
    const TBusEnvironment environment{
        .address = test.address,
        .runtimeDirectory = test.runtimeDirectory ? root + "/run" : "",
        .display = test.display ? ":7" : "",
        .path = Expanded(test.path, root),
        .libdbusDirectory = root + "/libdbus"};
    EXPECT_EQ(AutolaunchCannotFindABus(environment), test.skipped) << test.name;
    EXPECT_EQ(SessionBusKnown(environment), test.known) << test.name;
  }
}

// An empty entry of PATH is the current directory, as execvp takes it.
TEST(SessionBus, AnEmptyPathEntryIsTheCurrentDirectory) {
  TTempDirectory directory;
  Plant(directory.Path() / "dbus-launch", TEntry::Program);
  const fs::path before = fs::current_path();
  // The current directory belongs to the whole process, so it is put back below. The check in
  // between is an EXPECT, which doesn't leave the test when it fails, so the restoring line is
  // still reached.
  fs::current_path(directory.Path());
  // The PATH ends in a colon, so its second entry is empty; the planted program can be found only
  // through that one.
  const TBusEnvironment environment{.address = "",
                                    .runtimeDirectory = "",
                                    .display = ":7",
                                    .path = "/nonexistent:",
                                    .libdbusDirectory = "/nonexistent"};
  EXPECT_FALSE(AutolaunchCannotFindABus(environment));
  fs::current_path(before);
}

}  // namespace
