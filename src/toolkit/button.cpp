// TButton: a push button that is never a default button; its "&" access key
// is shown underlined and handled by the form, not by Qt's shortcuts.

#include <QKeySequence>
#include <QPushButton>

#include "toolkit/controls.h"
#include "toolkit/focus_notifier.h"
#include "toolkit/form.h"
#include "toolkit/qt_text.h"

TButton::TButton(TForm& form)
    : TWinControl(form, new TFocusNotifier<QPushButton>(form.Widget(), [this] { Entered(); })),
      button(static_cast<QPushButton*>(widget)) {
  button->setAutoDefault(false);
  button->setDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
}

void TButton::SetCaption(std::u16string_view text) {
  caption = text;
  button->setText(ToQString(text));
  // Qt's own mnemonic would click later and from outside the form's key order.
  button->setShortcut(QKeySequence());
}

int TButton::AccessKey() const {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') {
      continue;
    }
    const char16_t next = caption[i + 1];
    if (next == u'&') {
      ++i;
      continue;
    }
    if (next >= u'a' && next <= u'z') {
      return next - u'a' + 'A';
    }
    if ((next >= u'A' && next <= u'Z') || (next >= u'0' && next <= u'9')) {
      return next;
    }
    return 0;
  }
  return 0;
}

void TButton::Click() {
  owner.Fire([this] {
    if (OnClick) {
      OnClick();
    }
  });
}
