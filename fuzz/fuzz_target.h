#pragma once
// The entry point of a fuzz target. libFuzzer calls it with each input it
// makes; the replay program calls it with each stored input file. A target
// reports a fault by aborting (FuzzCheck) or through a sanitizer.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
