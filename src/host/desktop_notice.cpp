// The notification through GIO's D-Bus client, waiting at most a few
// seconds, so that a missing service never holds the host up for long.

#include "host/desktop_notice.h"

#include <gio/gio.h>
#include <unistd.h>

#include "host/gmime_object.h"

namespace {

constexpr int kCallTimeoutMilliseconds = 5000;
// How long the notice stays, in milliseconds; -1 would be the server's default.
constexpr int kExpiry = 15000;

// GLib wants valid UTF-8 for a D-Bus string; the host's texts may hold file names that are not.
std::string ValidUtf8(const std::string& text) {
  TGString valid(g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size())));
  return valid.get();
}

}  // namespace

bool NeedsDesktopNotice() {
  return isatty(STDERR_FILENO) == 0;
}

bool ShowDesktopNotice(const std::string& summary, const std::string& body) {
  GError* error = nullptr;
  TGObject<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  GVariant* parameters =
      g_variant_new("(susssasa{sv}i)", "Veltrane Mail", 0u, "veltrane-mail",
                    ValidUtf8(summary).c_str(), ValidUtf8(body).c_str(), nullptr, nullptr, kExpiry);
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify", parameters, G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMilliseconds, nullptr, &error);
  if (reply == nullptr) {
    g_clear_error(&error);
    return false;
  }
  g_variant_unref(reply);
  return true;
}
