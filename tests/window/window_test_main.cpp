// One Qt application for all window tests, created as the program creates it.

#include <gtest/gtest.h>

#include "toolkit/application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Application->Initialize("veltrane-mail-tests");
  return RUN_ALL_TESTS();
}
