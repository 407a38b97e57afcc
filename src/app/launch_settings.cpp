// The launch checks run in a fixed order: count, language code, message file.
// The message file is opened for reading and nothing is written.

#include "app/launch_settings.h"

#include <cstdio>
#include <string_view>

#include "runtime/file_handle.h"

namespace {

constexpr std::string_view kProgramName = "veltrane-mail";

TLaunchCheck Failure(TLaunchFailureKind kind, std::string argument = {}) {
  return TLaunchFailure{kind, std::move(argument)};
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

TLaunchCheck CheckLaunch(const TCommandLine& commandLine) {
  if (commandLine.ParamCount() != 4) {
    return Failure(TLaunchFailureKind::Usage);
  }
  const std::string& code = commandLine.ParamStr(1);
  const TLanguage* language = FindLanguage(code);
  if (language == nullptr) {
    return Failure(TLaunchFailureKind::UnknownLanguage, code);
  }
  const std::string& messagePath = commandLine.ParamStr(3);
  std::optional<TFileHandle> messageFile = OpenRegularFile(messagePath);
  if (!messageFile) {
    return Failure(TLaunchFailureKind::NoMessageFile, messagePath);
  }
  return TLaunchSettings{language, commandLine.ParamStr(2), std::move(*messageFile),
                         commandLine.ParamStr(4)};
}

// A usage line stands alone; every other failure carries the program's name.
std::string LaunchFailureText(const TLaunchFailure& failure) {
  const std::string program(kProgramName);
  switch (failure.kind) {
    case TLaunchFailureKind::Usage:
      return "usage: " + program + " " + LanguageCodeChoice() +
             " OWN-ADDRESS MESSAGE-FILE OUTBOX-DIRECTORY";
    case TLaunchFailureKind::UnknownLanguage:
      return program + ": language code must be " + LanguageCodeList() + ", not " +
             Quoted(failure.argument);
    case TLaunchFailureKind::NoMessageFile:
      return program + ": message file is not an existing file: " + Quoted(failure.argument);
  }
  return program + ": cannot start";
}

void ReportLaunchFailure(const TLaunchFailure& failure) {
  std::fprintf(stderr, "%s\n", LaunchFailureText(failure).c_str());
}
