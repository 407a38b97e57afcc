// The program entry: the launch check before any display is needed, then the
// application, its title, the message window and the loop; and the exit
// status of each way the program can end.

#include <cstdio>
#include <string>
#include <variant>

#include "app/exit_status.h"
#include "app/launch_settings.h"
#include "runtime/command_line.h"
#include "toolkit/application.h"
#include "window/window_start.h"

namespace {

int PrintInformation(TInformationRequest request) {
  const std::string text = InformationText(request);
  if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
    std::perror("veltrane-mail: cannot write to standard output");
    return ExitStatus::StartupIoError;
  }
  return ExitStatus::Success;
}

int RunWindow(const TCommandLine& commandLine, TLaunchSettings settings) {
  Application->Initialize(commandLine.ParamStr(0),
                          {.closed = ExitStatus::Success, .noDisplay = ExitStatus::StartupIoError});
  Application->SetTitle(u"Veltrane Mail");
  if (!OpenMessageWindow(std::move(settings))) {
    // The start-up failed after its error box.
    return ExitStatus::StartupIoError;
  }
  return Application->Run();
}

}  // namespace

int main(int argc, char* argv[]) {
  const TCommandLine commandLine(argc, argv);
  TLaunchCheck check = CheckLaunch(commandLine);
  if (const auto* failure = std::get_if<TLaunchFailure>(&check)) {
    ReportLaunchFailure(*failure);
    return ExitStatus::LaunchFailure;
  }
  if (const auto* request = std::get_if<TInformationRequest>(&check)) {
    return PrintInformation(*request);
  }
  return RunWindow(commandLine, std::move(std::get<TLaunchSettings>(check)));
}
