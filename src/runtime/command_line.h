#pragma once
// The launch arguments as the host passed them, captured from argv before any
// toolkit sees them. An empty argument is skipped and not counted.

#include <string>
#include <vector>

class TCommandLine {
 public:
  TCommandLine(int argc, const char* const* argv);
  explicit TCommandLine(std::vector<std::string> arguments, std::string program = "veltrane-mail");

  int ParamCount() const { return static_cast<int>(arguments.size()); }
  // 1-based like the run-time library's ParamStr; 0 is the program.
  const std::string& ParamStr(int index) const;

 private:
  std::string program;
  std::vector<std::string> arguments;
};
