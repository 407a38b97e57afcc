// TFontPreparation: fontconfig's configuration, then Qt's font database, on a
// helper thread. Qt's font database is thread-safe, and fontconfig keeps the
// configuration that FcInit loads as the one Qt's later FcInit returns. The
// environment is read, never set, while the helper runs; Qt sets the locale
// again meanwhile, to the one the program has set already.

#include "toolkit/font_preparation.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>

void TFontPreparation::Begin() {
  helper = std::thread([this] { Prepare(); });
}

void TFontPreparation::ApplicationCreated() {
  applicationReady.release();
}

void TFontPreparation::Finish() {
  if (helper.joinable()) {
    helper.join();
  }
}

void TFontPreparation::Prepare() {
  FcInit();
  applicationReady.acquire();
  static_cast<void>(QFontDatabase::families());
}
