// Starting without a display: one line on standard error and the status the
// program handed down, not Qt's abort, naming each platform tried with its
// display and Qt's reason. The test run points Qt's X11 platform at a server
// that is not there.

#include <gtest/gtest.h>

#include <cstdlib>

#include "toolkit/application.h"

namespace {

constexpr int kNoDisplay = 1;
constexpr TEndStatuses kStatuses{.closed = 0, .noDisplay = kNoDisplay};

TEST(DisplayCheck, AnUnreachableDisplayIsOneLineAndStatusOne) {
  EXPECT_EXIT(Application->Initialize("/usr/bin/veltrane-mail", kStatuses),
              ::testing::ExitedWithCode(kNoDisplay),
              "^veltrane-mail: cannot open display: xcb on DISPLAY=:65049: could not connect to "
              "display :65049\n$");
}

TEST(DisplayCheck, NoDisplayNamedIsOneLineAndStatusOne) {
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        Application->Initialize("veltrane-mail", kStatuses);
      },
      ::testing::ExitedWithCode(kNoDisplay),
      "^veltrane-mail: cannot open display: xcb \\(DISPLAY is not set\\): could not connect to "
      "display\n$");
}

// A dead Wayland display is a socket that its runtime directory lacks. Without
// XDG_RUNTIME_DIR at all, libwayland itself would add a line of its own.
TEST(DisplayCheck, ADeadWaylandDisplayAndThenX11AreBothNamed) {
  EXPECT_EXIT(
      {
        unsetenv("QT_QPA_PLATFORM");
        setenv("XDG_RUNTIME_DIR", ::testing::TempDir().c_str(), 1);
        setenv("WAYLAND_DISPLAY", "veltrane-no-such-display", 1);
        Application->Initialize("veltrane-mail", kStatuses);
      },
      ::testing::ExitedWithCode(kNoDisplay),
      "^veltrane-mail: cannot open display: wayland on WAYLAND_DISPLAY=veltrane-no-such-display: "
      "[^;]+; xcb on DISPLAY=:65049: could not connect to display :65049\n$");
}

TEST(DisplayCheck, AMissingPlatformIsNamedWithQtsReason) {
  EXPECT_EXIT(
      {
        setenv("QT_QPA_PLATFORM", "nosuchplatform", 1);
        Application->Initialize("veltrane-mail", kStatuses);
      },
      ::testing::ExitedWithCode(kNoDisplay),
      "^veltrane-mail: cannot open display: nosuchplatform: Could not find the Qt platform "
      "plugin \"nosuchplatform\"\n$");
}

TEST(DisplayCheck, EndsWithTheStatusItWasHanded) {
  EXPECT_EXIT(Application->Initialize("veltrane-mail", {.closed = 0, .noDisplay = 42}),
              ::testing::ExitedWithCode(42), "^veltrane-mail: cannot open display: ");
}

}  // namespace
