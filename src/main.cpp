// The program entry: the application, its title, the message window, the loop.

#include "app/error_text.h"
#include "runtime/command_line.h"
#include "toolkit/application.h"
#include "window/unit1.h"

int main(int argc, char* argv[]) {
  const TCommandLine commandLine(argc, argv);
  Application->Initialize(commandLine.ParamStr(0));
  Application->SetTitle("Veltrane Mail");
  Application->SetErrorWording(ErrorText);
  Application->CreateForm(Form1, commandLine);
  return static_cast<int>(Application->Run());
}
