// TPrimarySelection: plain text only, as a text field offers it.

#include "toolkit/body/primary_selection.h"

namespace {

const QString kPlainText = QStringLiteral("text/plain");

}  // namespace

void TPrimarySelection::Freeze() {
  if (isFrozen) {
    return;
  }
  frozen = read();
  isFrozen = true;
  read = nullptr;
}

QStringList TPrimarySelection::formats() const {
  return {kPlainText};
}

bool TPrimarySelection::hasFormat(const QString& mimeType) const {
  return mimeType == kPlainText;
}

QVariant TPrimarySelection::retrieveData(const QString& mimeType, QMetaType) const {
  if (mimeType != kPlainText) {
    return {};
  }
  return isFrozen ? frozen : read();
}
