// Aborting rather than throwing keeps the report at the point of failure:
// an exception could be caught on its way out, and abort is what libFuzzer
// treats as a crash in every mode.

#include "fuzz_check.h"

#include <cstdio>
#include <cstdlib>

void FuzzCheck(bool holds, std::string_view property) {
  if (holds) {
    return;
  }
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(property.size()),
               property.data());
  std::abort();
}
