#pragma once
// The toolkit tests' one Qt application, created the way the program creates
// it, once the tests run (not while they are only listed).

#include <string>

// The code set the locale under test must report, from --expected-codeset.
const std::string& ExpectedCodeset();
