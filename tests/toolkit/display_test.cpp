// Starting without a display: one line on standard error and status 1, not
// Qt's abort. The test run points Qt's X11 platform at a server that is not there.

#include <gtest/gtest.h>

#include <cstdlib>

#include "toolkit/application.h"

namespace {

TEST(DisplayCheck, AnUnreachableDisplayIsOneLineAndStatusOne) {
  EXPECT_EXIT(Application->Initialize("/usr/bin/veltrane-mail"), ::testing::ExitedWithCode(1),
              "^veltrane-mail: cannot open display: :65049\n$");
}

TEST(DisplayCheck, NoDisplayNamedIsOneLineAndStatusOne) {
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        Application->Initialize("veltrane-mail");
      },
      ::testing::ExitedWithCode(1), "^veltrane-mail: cannot open display: DISPLAY is not set\n$");
}

}  // namespace
