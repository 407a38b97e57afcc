// One Qt application for all window tests, created as the program creates it.
// Listing the tests needs no display, so it creates none.

#include <gtest/gtest.h>

#include "toolkit/application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) {
    Application->Initialize("veltrane-mail-tests");
  }
  return RUN_ALL_TESTS();
}
