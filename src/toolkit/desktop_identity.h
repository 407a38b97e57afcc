#pragma once
// How the desktop knows the program's windows: by the name of its desktop entry
// and by its icon.

// Call once Qt's application exists, before the first window is created.
void SetDesktopIdentity();
