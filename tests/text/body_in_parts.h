#pragma once
// A large body's indexes built in two, three and four parts at once, whatever
// the machine's cores, so that every way of cutting them is tried.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "runtime/parallel_work.h"
#include "text/body_text.h"

// For each count of parts, a body of the text and its model, a plain copy,
// given to round twice: a round checks the body against the model, then
// edits both. A fatal failure ends it all.
inline void InEachCountOfParts(const std::string& text,
                               const std::function<void(TBodyText&, std::string&)>& round) {
  for (std::size_t parts = 2; parts <= 4; ++parts) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    const TCoresForTests cores(parts);
    TBodyText body{text};
    std::string model = text;
    for (int each = 0; each < 2; ++each) {
      round(body, model);
      if (testing::Test::HasFatalFailure()) {
        return;
      }
    }
  }
}
