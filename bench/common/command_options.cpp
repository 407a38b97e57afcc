// Parsing of the measuring clients' command lines.

#include "common/command_options.h"

#include <algorithm>
#include <stdexcept>

// Turns argv into a map of option values and a pointer to the command. ParseCommandOptions takes
// name and value pairs up to "--" or the first argument without a leading dash, and a repeated
// option keeps its last value. Number converts only when asked, so text that is no number makes
// std::stod throw there and not during parsing.
double TCommandOptions::Number(std::string_view name, double fallback) const {
  const auto value = values.find(name);
  return value == values.end() ? fallback : std::stod(value->second);
}

std::string TCommandOptions::Text(std::string_view name) const {
  const auto value = values.find(name);
  return value == values.end() ? std::string() : value->second;
}

TCommandOptions ParseCommandOptions(int argc, char** argv,
                                    std::initializer_list<std::string_view> names) {
  TCommandOptions options;
  int index = 1;
  for (; index < argc && argv[index][0] == '-'; ++index) {
    const std::string_view option = argv[index];
    if (option == "--") {
      ++index;
      break;
    }
    const bool known = std::find(names.begin(), names.end(), option) != names.end();
    // The second test keeps the value read below inside argv: an option in last place has no
    // value.
    if (!known || index + 1 == argc) {
      throw std::invalid_argument("unknown option " + std::string(option));
    }
    options.values[std::string(option)] = argv[++index];
  }
  if (index == argc) {
    throw std::invalid_argument("no command given");
  }
  // Points into argv, so the list keeps its closing null pointer. With "--timeout 5 -- ls -l"
  // index is 4 here and the command starts at "ls".
  options.command = argv + index;
  return options;
}
