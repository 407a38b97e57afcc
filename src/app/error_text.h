#pragma once
// The words of every error box, put together here and nowhere else, in the
// window's language, as Unicode text, so that a box can show what the locale's
// character set cannot. The facts come from the run-time layer's errors; file
// names and the system's reasons are shown as the system gives them.

#include <exception>
#include <functional>
#include <string>

#include "app/language_table.h"

std::u16string ErrorText(std::exception_ptr error, const TErrorWords& words);
// The words of the language's error boxes, as the toolkit takes them.
std::function<std::u16string(std::exception_ptr)> ErrorWording(const TLanguage& language);
