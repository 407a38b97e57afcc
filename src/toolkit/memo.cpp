// TMemo: a multi-line edit whose text is read raw from its document, so that
// every character comes back as it was set; its line breaks are CR LF.

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

#include "toolkit/controls.h"
#include "toolkit/focus_notifier.h"
#include "toolkit/form.h"
#include "toolkit/qt_text.h"

TMemo::TMemo(TForm& form)
    : TWinControl(form, new TFocusNotifier<QPlainTextEdit>(form.Widget(), [this] { Entered(); })),
      memo(static_cast<QPlainTextEdit*>(widget)) {
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setTabChangesFocus(true);
  memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo,
                   [this] { this->owner.Fire(OnChange); });
}

// The raw text, because toPlainText() would turn no-break spaces into spaces.
std::string TMemo::Text() const {
  return FromQString(memo->document()->toRawText());
}

void TMemo::SetText(std::string_view text) {
  memo->setPlainText(ToQString(text, TLineBreaks::Document));
}

bool TMemo::IsEmpty() const {
  return memo->document()->isEmpty();
}

bool TMemo::ReadOnly() const {
  return memo->isReadOnly();
}

void TMemo::SetReadOnly(bool value) {
  memo->setReadOnly(value);
  if (value) {
    // A read-only body can still be walked and selected from the keyboard.
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
}

void TMemo::SetWordWrap(bool value) {
  memo->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetSelStart(int position) {
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(std::clamp(position, 0, memo->document()->characterCount() - 1));
  memo->setTextCursor(cursor);
}

int TMemo::SelStart() const {
  return memo->textCursor().position();
}

void TMemo::Scroll(TScrollStep step) {
  QScrollBar* bar = memo->verticalScrollBar();
  switch (step) {
    case TScrollStep::PageUp:
      bar->triggerAction(QAbstractSlider::SliderPageStepSub);
      break;
    case TScrollStep::PageDown:
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
    case TScrollStep::Top:
      bar->triggerAction(QAbstractSlider::SliderToMinimum);
      break;
    case TScrollStep::Bottom:
      bar->triggerAction(QAbstractSlider::SliderToMaximum);
      break;
  }
}
