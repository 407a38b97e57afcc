// GNOME and KDE find the desktop entry, and with it the name and icon they show
// for a window, by one name that the package gives the entry and the icon:
// Wayland compositors by the app id, X11 desktops by the window's class
// (StartupWMClass). Qt takes the class from the application's name, which
// would otherwise be the name the host started the binary under, and a host
// may start it through a link of any name.

#include "toolkit/desktop_identity.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace {

// The small PNG sizes of the package's hicolor theme, embedded by the toolkit's
// build. X11 shows the icon that the window carries itself; PNG because Qt
// reads it without a plugin, where an SVG would need Qt's SVG module.
constexpr auto kIconResources = ":/veltrane-mail/icons";

}  // namespace

void SetDesktopIdentity() {
  const QString name = QStringLiteral("veltrane-mail");
  QGuiApplication::setApplicationName(name);
  QGuiApplication::setDesktopFileName(name);
}

void SetWindowIcon() {
  static bool set = false;
  if (set) {
    return;
  }
  set = true;
  const QDir resources(QString::fromLatin1(kIconResources));
  QIcon icon;
  for (const QString& file : resources.entryList({QStringLiteral("*.png")}, QDir::Files)) {
    // Without a size Qt reads each picture for its own.
    icon.addFile(resources.filePath(file));
  }
  QGuiApplication::setWindowIcon(icon);
}
