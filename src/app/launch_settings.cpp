// The launch checks run in a fixed order: --help or --version alone, then the
// count, the language code and the message file. The message file is opened
// for reading and nothing is written.

#include "app/launch_settings.h"

#include <cstdio>
#include <string_view>

#include "runtime/file_handle.h"

namespace {

// Turns the command line into launch settings, a request for information or a failure, and words
// the texts for the last two. CheckLaunch prints nothing: it returns one of the three, and a
// failure carries the argument at fault for LaunchFailureText to quote. The usage line and the
// help text take their codes from the language table.
constexpr std::string_view kProgramName = "veltrane-mail";

TLaunchCheck Failure(TLaunchFailureKind kind, std::string argument = {}) {
  return TLaunchFailure{kind, std::move(argument)};
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string UsageLine() {
  return "usage: " + std::string(kProgramName) + " " + LanguageCodeChoice() +
         " OWN-ADDRESS MESSAGE-FILE OUTBOX-DIRECTORY";
}

}  // namespace

TLaunchCheck CheckLaunch(const TCommandLine& commandLine) {
  if (commandLine.ParamCount() == 1 && commandLine.ParamStr(1) == "--help") {
    return TInformationRequest::Help;
  }
  if (commandLine.ParamCount() == 1 && commandLine.ParamStr(1) == "--version") {
    return TInformationRequest::Version;
  }
  // Code, own address, message file and outbox directory. "--help" beside another argument also
  // ends here, as a usage failure.
  if (commandLine.ParamCount() != 4) {
    return Failure(TLaunchFailureKind::Usage);
  }
  const std::string& code = commandLine.ParamStr(1);
  const TLanguage* language = FindLanguage(code);
  if (language == nullptr) {
    return Failure(TLaunchFailureKind::UnknownLanguage, code);
  }
  const std::string& messagePath = commandLine.ParamStr(3);
  // The open is itself the check, and the handle moves on into the settings, so the file that
  // passed is the one they hold.
  std::optional<TFileHandle> messageFile = OpenRegularFile(messagePath);
  if (!messageFile) {
    return Failure(TLaunchFailureKind::NoMessageFile, messagePath);
  }
  // The own address and the outbox directory go in as given; no check above looks at them.
  return TLaunchSettings{language, commandLine.ParamStr(2), std::move(*messageFile),
                         commandLine.ParamStr(4)};
}

// A usage line stands alone; every other failure carries the program's name.
std::string LaunchFailureText(const TLaunchFailure& failure) {
  const std::string program(kProgramName);
  switch (failure.kind) {
    case TLaunchFailureKind::Usage:
      return UsageLine();
    case TLaunchFailureKind::UnknownLanguage:
      return program + ": language code must be " + LanguageCodeList() + ", not " +
             Quoted(failure.argument);
    case TLaunchFailureKind::NoMessageFile:
      return program + ": message file is not an existing file: " + Quoted(failure.argument);
  }
  // Reached only by a kind that matches no case above.
  return program + ": cannot start";
}

void ReportLaunchFailure(const TLaunchFailure& failure) {
  std::fprintf(stderr, "%s\n", LaunchFailureText(failure).c_str());
}

std::string InformationText(TInformationRequest request) {
  if (request == TInformationRequest::Version) {
    return std::string(kProgramName) + " " + VELTRANE_VERSION + "\n";
  }
  // The seven spaces are as wide as "usage: ", so both program names line up.
  std::string text = UsageLine() + "\n       " + std::string(kProgramName) +
                     " --help | --version\n\n"
                     "Shows the message in MESSAGE-FILE in a window whose texts are in the\n"
                     "language of the code:";
  // Adds " N Dutch F French" and so on; the text after the loop starts with the full stop.
  for (const TLanguage& language : Languages()) {
    text += " " + std::string(language.code) + " " + std::string(language.name);
  }
  text +=
      ".\nReply turns it into an answer to its sender; Send writes one file per\n"
      "recipient into OUTBOX-DIRECTORY and ends. OWN-ADDRESS is the user's own\n"
      "address: a message from it opens ready to send.\n";
  return text;
}
