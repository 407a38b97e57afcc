// The launch arguments kept from argv. The host may pass an empty argument
// (an empty pair of quotes on its command line); such an argument is dropped
// here, so that it is neither counted nor shifts the ones after it.

#include "runtime/command_line.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<std::string> WithoutEmpty(std::vector<std::string> arguments) {
  std::erase_if(arguments, [](const std::string& argument) { return argument.empty(); });
  return arguments;
}

std::vector<std::string> ArgumentsOf(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int index = 1; index < argc; ++index) {
    if (argv[index] != nullptr) {
      arguments.emplace_back(argv[index]);
    }
  }
  return arguments;
}

}  // namespace

TCommandLine::TCommandLine(int argc, const char* const* argv)
    : program(argc > 0 && argv[0] != nullptr ? argv[0] : ""),
      arguments(WithoutEmpty(ArgumentsOf(argc, argv))) {}

TCommandLine::TCommandLine(std::vector<std::string> parameters, std::string programName)
    : program(std::move(programName)), arguments(WithoutEmpty(std::move(parameters))) {}

const std::string& TCommandLine::ParamStr(int index) const {
  static const std::string none;
  if (index == 0) {
    return program;
  }
  if (index < 0 || index > ParamCount()) {
    return none;
  }
  return arguments[static_cast<size_t>(index) - 1];
}
