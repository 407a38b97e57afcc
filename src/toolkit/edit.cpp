// TEdit: a single-line edit holding any byte string, however long.

#include <QLineEdit>

#include <limits>

#include "toolkit/controls.h"
#include "toolkit/edit_accessible.h"
#include "toolkit/focus_notifier.h"
#include "toolkit/form.h"
#include "toolkit/qt_text.h"

TEdit::TEdit(TForm& form)
    : TWinControl(form, new TFocusNotifier<QLineEdit>(form.Widget(), [this] { Entered(); })),
      edit(static_cast<QLineEdit*>(widget)) {
  InstallEditAccessible();
  // QLineEdit would otherwise cut the text at 32767 characters.
  edit->setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::Text() const {
  return FromQString(edit->text());
}

void TEdit::SetText(std::string_view text) {
  edit->setText(ToQString(text));
  // Show the start of a text too long for the field, not its end.
  edit->setCursorPosition(0);
}

void TEdit::SetReadOnly(bool value) {
  edit->setReadOnly(value);
}
