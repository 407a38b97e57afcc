// TPrimarySelection: plain text only, as a text field offers it.

#include "toolkit/body/primary_selection.h"

#include <utility>

#include "toolkit/readable_text.h"

namespace {

const QString kPlainText = QStringLiteral("text/plain");

}  // namespace

void TPrimarySelection::ReadFrom(TReader reader) {
  read = std::move(reader);
}

// The bytes rather than their text: at 50 MB a copy of them takes 25 to 40 ms
// and 50 MB, most of it the first touch of the copy's pages, where their text
// took 0.7 s and 100 MB.
void TPrimarySelection::Hold() {
  if (holding) {
    return;
  }
  auto bytes = std::make_shared<const std::string>(read());
  const std::size_t count = bytes->size();
  Hold(std::move(bytes), 0, count);
}

void TPrimarySelection::Hold(std::shared_ptr<const std::string> bytes, std::size_t offset,
                             std::size_t count) {
  if (holding) {
    return;
  }
  held = std::move(bytes);
  heldBytes = held ? std::string_view(*held).substr(offset, count) : std::string_view();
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
  if (holding) {
    return ReadableText(heldBytes);
  }
  return ReadableText(read());
}
