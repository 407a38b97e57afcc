#pragma once
// The command line of a measuring client: "[--name value]... [--] command
// [argument...]". Each client names the options it takes; anything else, or
// no command, is an error.

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

struct TCommandOptions {
  std::map<std::string, std::string, std::less<>> values;
  char** command = nullptr;

  double Number(std::string_view name, double fallback) const;
  // Empty when the option is not given.
  std::string Text(std::string_view name) const;
};

TCommandOptions ParseCommandOptions(int argc, char** argv,
                                    std::initializer_list<std::string_view> names);
