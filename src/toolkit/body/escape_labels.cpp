// TEscapeLabels: labels made as they are first asked for, again for a new font.

#include "toolkit/body/escape_labels.h"

const QStaticText& TEscapeLabels::Label(unsigned char byte, const QFont& font) {
  if (font != laidFor) {
    laidFor = font;
    labels = {};
  }
  std::optional<QStaticText>& label = labels[byte];
  if (!label) {
    label.emplace(QString::asprintf("%02X", byte));
    label->setTextFormat(Qt::PlainText);
    label->prepare(QTransform(), font);
  }
  return *label;
}
