// TLabel: plain text that sizes itself to fit and names the control it labels.

#include <QLabel>

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/qt_text.h"

// Shows a caption in a QLabel sized to fit it, and gives the focus control the same text as its
// accessible name; both setters end in NameFocusControl, so caption and control can be set in
// either order.
TLabel::TLabel(TForm& form)
    : TControl(form, new QLabel(form.Widget())), label(static_cast<QLabel*>(widget)) {
  label->setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(std::u16string_view text) {
  caption = text;
  label->setText(ToQString(text));
  label->adjustSize();
  NameFocusControl();
}

void TLabel::SetFocusControl(TWinControl* control) {
  focusControl = control;
  label->setBuddy(control != nullptr ? control->Widget() : nullptr);
  NameFocusControl();
}

void TLabel::NameFocusControl() {
  if (focusControl != nullptr) {
    focusControl->Widget()->setAccessibleName(label->text());
  }
}
