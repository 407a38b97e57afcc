// TPrimarySelection: plain text only, as a text field offers it.

#include "toolkit/body/primary_selection.h"

#include "toolkit/readable_text.h"

namespace {

const QString kPlainText = QStringLiteral("text/plain");

}  // namespace

void TPrimarySelection::ReadFrom(TReader reader) {
  if (holding) {
    return;
  }
  read = std::move(reader);
}

void TPrimarySelection::Hold() {
  if (holding) {
    return;
  }
  held = read();
  holding = true;
  read = nullptr;
}

QStringList TPrimarySelection::formats() const {
  return {kPlainText};
}

bool TPrimarySelection::hasFormat(const QString& mimeType) const {
  return mimeType == kPlainText;
}

// Each ask converts again rather than keep the text: a program asks once for
// each paste, and the text of a long body takes twice its bytes.
QVariant TPrimarySelection::retrieveData(const QString& mimeType, QMetaType) const {
  if (mimeType != kPlainText) {
    return {};
  }
  ++conversions;
  return ReadableText(holding ? held : read());
}
