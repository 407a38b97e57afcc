#pragma once
// A failure told to a user who has no terminal: a host started from a file
// manager or a mailto link writes its standard error where nobody looks, so
// the failure is also shown through the desktop's notification service
// (org.freedesktop.Notifications on the session bus).

#include <string>

// True when standard error is no terminal, so that a notice is wanted too.
bool NeedsDesktopNotice();

// Shows the notice; false when there is no session bus or no service.
bool ShowDesktopNotice(const std::string& summary, const std::string& body);
