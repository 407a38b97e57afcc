#pragma once
// What Qt says while it opens the window system. Its fatal message when no
// platform opens is generic; the reasons come in the qt.qpa warnings before
// it. They are kept until the start-up succeeds or fails, and a failure is one
// line on standard error naming each platform tried, its display and reason.

#include <string>

// Collects Qt's platform messages from now on; a fatal one writes the line
// and ends the process with exitStatus, since Qt does not return from it.
void CollectPlatformMessages(std::string programName, int exitStatus);
// The start-up went well: what was collected is dropped, and Qt's messages go
// where they went before.
void StopCollectingPlatformMessages();
