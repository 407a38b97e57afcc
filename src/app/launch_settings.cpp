// The launch checks run in a fixed order: count, language code, message file.
// The message file is opened for reading and nothing is written.

#include "app/launch_settings.h"

#include <cstdio>
#include <string_view>

#include "runtime/file_handle.h"

namespace {

constexpr std::string_view kUsage =
    "usage: veltrane-mail N|F|E|D OWN-ADDRESS MESSAGE-FILE OUTBOX-DIRECTORY";
constexpr std::string_view kLanguageCodes[] = {"N", "F", "E", "D"};

bool IsLanguageCode(const std::string& code) {
  for (std::string_view known : kLanguageCodes) {
    if (code == known) {
      return true;
    }
  }
  return false;
}

TLaunchCheck Failure(std::string text) {
  return {std::nullopt, std::move(text)};
}

}  // namespace

TLaunchCheck CheckLaunch(const TCommandLine& commandLine) {
  if (commandLine.ParamCount() != 4) {
    return Failure(std::string(kUsage));
  }
  const std::string& language = commandLine.ParamStr(1);
  if (!IsLanguageCode(language)) {
    return Failure("language code must be N, F, E or D, not \"" + language + "\"");
  }
  const std::string& messagePath = commandLine.ParamStr(3);
  std::optional<TFileHandle> messageFile = OpenRegularFile(messagePath);
  if (!messageFile) {
    return Failure("message file is not an existing file: \"" + messagePath + "\"");
  }
  return {TLaunchSettings{language, commandLine.ParamStr(2), std::move(*messageFile),
                          commandLine.ParamStr(4)},
          {}};
}

void ReportLaunchFailure(const std::string& failure) {
  // A usage line stands alone; every other failure carries the program's name.
  const char* prefix = failure.starts_with("usage:") ? "" : "veltrane-mail: ";
  std::fprintf(stderr, "%s%s\n", prefix, failure.c_str());
}
