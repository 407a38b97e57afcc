#pragma once
// How the desktop knows the program's windows: by the name of its desktop entry
// and by its icon.

// Call once Qt's application exists, before the first window is created.
void SetDesktopIdentity();
// The windows' icon, which Qt decodes from its pictures at once: set after the
// first window has painted, so that the decoding does not delay it, or before
// an error box shows. The desktop takes the icon from a window whenever it
// comes. Only the first call sets it.
void SetWindowIcon();
