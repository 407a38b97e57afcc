// Entry point of the toolkit's widget tests.

#include "qt_test_main.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string_view>

#include "app/error_text.h"
#include "app/exit_status.h"
#include "toolkit/application.h"

namespace {

std::string expectedCodeset = "UTF-8";

class TQtEnvironment : public ::testing::Environment {
 public:
  explicit TQtEnvironment(std::string programName) : program(std::move(programName)) {}
  // Errors are worded as the program words them.
  void SetUp() override {
    Application->Initialize(
        program, {.closed = ExitStatus::Success, .noDisplay = ExitStatus::StartupIoError});
    Application->SetErrorWording(ErrorWording(*FindLanguage("E")));
  }
  void TearDown() override { Application->AwaitSessionBus(); }

 private:
  std::string program;
};

}  // namespace

const std::string& ExpectedCodeset() {
  return expectedCodeset;
}

int main(int argc, char** argv) {
  // Before Qt starts: what the tests measure must not depend on the desktop's fonts.
  setenv("FONTCONFIG_FILE", VELTRANE_TEST_FONTCONFIG, 1);
  ::testing::InitGoogleTest(&argc, argv);
  constexpr std::string_view kFlag = "--expected-codeset=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(kFlag)) {
      expectedCodeset = argument.substr(kFlag.size());
    }
  }
  ::testing::AddGlobalTestEnvironment(new TQtEnvironment(argv[0]));
  return RUN_ALL_TESTS();
}
