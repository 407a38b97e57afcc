// TControl and TWinControl: position, size, enabled state, accessible name,
// tab stop and focus of a control's widget inside its form.

#include "toolkit/controls.h"

#include <QWidget>

#include "toolkit/form.h"
#include "toolkit/qt_text.h"

TControl::TControl(TForm& form, QWidget* qtWidget) : owner(form), widget(qtWidget) {
  widget->show();
}

// The widget belongs to the form's window, which deletes it.
TControl::~TControl() = default;

int TControl::Left() const {
  return widget->x();
}
int TControl::Top() const {
  return widget->y();
}
int TControl::Width() const {
  return widget->width();
}
int TControl::Height() const {
  return widget->height();
}

void TControl::SetLeft(int value) {
  widget->move(value, widget->y());
}
void TControl::SetTop(int value) {
  widget->move(widget->x(), value);
}
void TControl::SetWidth(int value) {
  widget->resize(value, widget->height());
}
void TControl::SetHeight(int value) {
  widget->resize(widget->width(), value);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
}

bool TControl::Enabled() const {
  return widget->isEnabled();
}
void TControl::SetEnabled(bool value) {
  widget->setEnabled(value);
}

void TControl::SetAccessibleName(std::u16string_view name) {
  widget->setAccessibleName(ToQString(name));
}

TWinControl::TWinControl(TForm& form, QWidget* qtWidget) : TControl(form, qtWidget) {
  widget->setFocusPolicy(Qt::StrongFocus);
}

void TWinControl::Entered() {
  owner.HandleFocusIn(this);
}

// A control that is no tab stop still takes the focus from a click.
void TWinControl::SetTabStop(bool value) {
  tabStop = value;
  widget->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::SetTabOrder(int value) {
  tabOrder = value;
}

void TWinControl::SetFocus() {
  widget->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
  return widget->hasFocus();
}

bool TWinControl::CanFocus() const {
  return widget->isEnabled() && !widget->isHidden();
}
