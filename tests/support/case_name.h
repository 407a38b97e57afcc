#pragma once
// Names each case of a parameterised test after its table row, so that test
// names read as the row they run and stay the same from build to build.

#include <gtest/gtest.h>

#include <string>

// For rows with a `name` field.
struct TCaseName {
  template <class TRow>
  std::string operator()(const ::testing::TestParamInfo<TRow>& test) const {
    return std::string(test.param.name);
  }
};

// For rows of the window's languages, named by their code.
struct TLanguageCaseName {
  template <class TRow>
  std::string operator()(const ::testing::TestParamInfo<TRow>& test) const {
    return std::string(test.param.language);
  }
};
