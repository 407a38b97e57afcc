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

void TButton::SetCaption(std::string_view text) {
  caption = text;
  button->setText(ToQString(text));
  // Qt's own mnemonic would click later and from outside the form's key order.
  button->setShortcut(QKeySequence());
}

char TButton::AccessKey() const {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') {
      continue;
    }
    const char next = caption[i + 1];
    if (next == '&') {
      ++i;
      continue;
    }
    if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
        (next >= '0' && next <= '9')) {
      return next >= 'a' && next <= 'z' ? static_cast<char>(next - 'a' + 'A') : next;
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
