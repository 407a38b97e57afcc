#pragma once
// The fuzz targets' assertion: a broken property prints what broke and
// aborts, which both libFuzzer and the replay test count as a crash and
// libFuzzer saves the input that caused it.

#include <string_view>

void FuzzCheck(bool holds, std::string_view property);
