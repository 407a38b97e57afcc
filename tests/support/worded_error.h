#pragma once
// The error box's text for the exception being handled, as UTF-8, so that a
// test reads what the user would read.

#include <exception>
#include <string>

#include "app/error_text.h"
#include "runtime/code_page.h"

inline std::string WordedError() {
  return TCodePage("UTF-8").FromUtf16(ErrorText(std::current_exception()));
}
