// The window's start for a checked launch.

#include "window/window_start.h"

#include "app/error_text.h"
#include "toolkit/application.h"
#include "window/unit1.h"

bool OpenMessageWindow(TLaunchSettings settings) {
  Application->SetErrorWording(ErrorWording(*settings.language));
  return Application->CreateForm(Form1, std::move(settings));
}
