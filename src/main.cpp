// The program entry: the application, its title, the message window, the loop,
// and the exit status of each way the program can end.

#include "app/error_text.h"
#include "app/exit_status.h"
#include "runtime/command_line.h"
#include "toolkit/application.h"
#include "window/unit1.h"

int main(int argc, char* argv[]) {
  const TCommandLine commandLine(argc, argv);
  Application->Initialize(commandLine.ParamStr(0),
                          {.closed = ExitStatus::Success, .noDisplay = ExitStatus::StartupIoError});
  Application->SetTitle(u"Veltrane Mail");
  Application->SetErrorWording(ErrorText);
  if (!Application->CreateForm(Form1, commandLine)) {
    // The start-up failed after its error box.
    return ExitStatus::StartupIoError;
  }
  return Application->Run();
}
