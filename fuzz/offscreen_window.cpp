// The application is made once and never ended: libFuzzer calls the target
// from its own main, which gives no place to end it, and making one per input
// would cost more than the input itself.

#include "offscreen_window.h"

#include <QApplication>
#include <QStyleHints>
#include <QWidget>

#include <stdlib.h>

namespace {

QWidget* MakeWindow() {
  // Set before Qt starts: a fuzzer never opens a real window, whatever the
  // environment it was started in.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("FONTCONFIG_FILE", VELTRANE_FUZZ_FONTCONFIG, 1);
  static int argc = 1;
  static char name[] = "body_control_fuzzer";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  // No caret blinks: a timer would make a run depend on how long it took.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  QFont font = QApplication::font();
  font.setPixelSize(12);
  QApplication::setFont(font);
  auto* window = new QWidget;
  window->resize(600, 500);
  window->show();
  window->activateWindow();
  QApplication::processEvents();
  return window;
}

}  // namespace

QWidget& OffscreenWindow() {
  static QWidget* window = MakeWindow();
  return *window;
}
