// The file layer's one error: the text is built here, once, so every failure
// reads the same way in the error box.

#include "runtime/in_out_error.h"

#include <cstring>
#include <string>

namespace {

std::string Describe(std::string_view action, std::string_view path, int errorCode) {
  std::string text = "Cannot ";
  text += action;
  text += ' ';
  text += path;
  text += ": ";
  text += std::strerror(errorCode);
  text += '.';
  return text;
}

}  // namespace

EInOutError::EInOutError(std::string_view action, std::string_view path, int errorCode)
    : std::runtime_error(Describe(action, path, errorCode)), errorCode(errorCode) {}
