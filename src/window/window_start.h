#pragma once
// Opening the message window for a launch that passed its checks, as the
// program entry does and the window tests do: the error boxes speak the
// launch's language from the first one on, then Form1 is created.

#include "app/launch_settings.h"

// False when the window's creation failed, after its error box.
bool OpenMessageWindow(TLaunchSettings settings);
