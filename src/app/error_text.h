#pragma once
// The words of every error box, put together here and nowhere else, as
// Unicode text, so that a box can show what the locale's character set cannot.
// The facts come from the run-time layer's errors; file names and the system's
// reasons are shown as the system gives them.

#include <exception>
#include <string>

std::u16string ErrorText(std::exception_ptr error);
