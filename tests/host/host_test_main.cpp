// Entry point of the host's tests: the process locale as the host sets it,
// GMime for the whole run, and a check that the locale a test run asked for
// (--expected-codeset=SET) is the one it got, so that a locale that failed to
// build cannot pass as UTF-8.

#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <string_view>

#include "host/gmime_object.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
  constexpr std::string_view kFlag = "--expected-codeset=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const std::string_view codeset = nl_langinfo(CODESET);
    if (argument.starts_with(kFlag) && argument.substr(kFlag.size()) != codeset) {
      std::fprintf(stderr, "the locale's character set is %s, not %s\n", codeset.data(),
                   argv[i] + kFlag.size());
      return 1;
    }
  }
  const TGMimeLibrary gmime;
  return RUN_ALL_TESTS();
}
