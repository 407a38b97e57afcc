// TForm: geometry in outer-frame terms, showing and first focus, and the
// resize event that re-runs while its own handler keeps changing the size.

#include "toolkit/form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form_widget.h"
#include "toolkit/qt_text.h"

namespace {

// A resize handler that keeps changing the size gets this many runs in a row.
constexpr int kMaxResizePasses = 16;

// The design sizes assume text 13 pixels high.
constexpr double kDesignLineHeight = 13.0;

}  // namespace

TForm::TForm() : widget(new TFormWidget(*this)) {
  SetMaximizeBox(true);
}

TForm::~TForm() {
  destroying = true;
  delete widget;
}

void TForm::SetCaption(std::string_view text) {
  caption = text;
  // Qt hides "[*]" in a title as its modified mark unless it is doubled.
  QString title = ToQString(text);
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  widget->setWindowTitle(title);
}

int TForm::Left() const {
  return widget->frameGeometry().x();
}
int TForm::Top() const {
  return widget->frameGeometry().y();
}
int TForm::Width() const {
  return widget->frameGeometry().width();
}
int TForm::Height() const {
  return widget->frameGeometry().height();
}

void TForm::SetLeft(int value) {
  MoveFrame(value, Top());
}
void TForm::SetTop(int value) {
  MoveFrame(Left(), value);
}
void TForm::SetWidth(int value) {
  SetOuterSize(value, Height());
}
void TForm::SetHeight(int value) {
  SetOuterSize(Width(), value);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  if (left != Left() || top != Top()) {
    MoveFrame(left, top);
  }
  SetOuterSize(width, height);
}

// Qt sends a move of a shown window with the size it last heard back from the
// window system; a resize still on its way would then be undone by the move.
void TForm::MoveFrame(int left, int top) {
  requestedLeft = left;
  requestedTop = top;
  positionPending = true;
  widget->move(left, top);
  QWindow* window = widget->windowHandle();
  if (window != nullptr && widget->isVisible() && window->size() != widget->size()) {
    window->setGeometry(widget->geometry());
  }
}

// Runs the resize handler at once, as a size change from the program does,
// whether or not the window system has shown the window yet.
void TForm::SetOuterSize(int width, int height) {
  const QSize frame = widget->frameGeometry().size() - widget->size();
  const int oldWidth = Width();
  const int oldHeight = Height();
  settingSize = true;
  widget->resize(std::max(0, width - frame.width()), std::max(0, height - frame.height()));
  settingSize = false;
  if (Width() != oldWidth || Height() != oldHeight) {
    HandleResize();
  }
}

void TForm::SetMinimumSize(int width, int height) {
  minimumWidth = width;
  minimumHeight = height;
  ApplyMinimumSize();
}

void TForm::ApplyMinimumSize() {
  const QSize frame = widget->frameGeometry().size() - widget->size();
  widget->setMinimumSize(std::max(0, minimumWidth - frame.width()),
                         std::max(0, minimumHeight - frame.height()));
}

void TForm::SetMaximizeBox(bool value) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint;
  if (value) {
    flags |= Qt::WindowMaximizeButtonHint;
  }
  // Qt hides a window whose flags change.
  const bool shown = widget->isVisible();
  widget->setWindowFlags(flags);
  if (shown) {
    widget->show();
  }
}

double TForm::Scale() const {
  return QFontMetrics(widget->font()).height() / kDesignLineHeight;
}

int TForm::ScreenWidth() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().width() : 0;
}

int TForm::ScreenHeight() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().height() : 0;
}

void TForm::Show() {
  ApplyTabOrder();
  MoveFrame(std::max(0, (ScreenWidth() - Width()) / 2),
            std::max(0, (ScreenHeight() - Height()) / 2));
  if (activeControl != nullptr) {
    // Becomes the window's focus child now and takes the focus on activation.
    activeControl->Widget()->setFocus();
  }
  widget->show();
  widget->raise();
  widget->activateWindow();
}

void TForm::Close() {
  widget->close();
}

bool TForm::Visible() const {
  return widget->isVisible();
}

QWidget* TForm::Widget() const {
  return widget;
}

void TForm::DoCreate() {
  Fire(OnCreate);
}

// Once the end is asked for, nothing more happens: a second click on Send,
// or a click queued behind Escape, must not deliver again.
void TForm::Fire(const std::function<void()>& handler) {
  if (destroying || !handler || Application->Terminated()) {
    return;
  }
  Application->Guard(handler);
}

std::vector<TWinControl*> TForm::TabOrderList() const {
  std::vector<TWinControl*> order;
  for (const auto& control : controls) {
    if (auto* focusable = dynamic_cast<TWinControl*>(control.get())) {
      order.push_back(focusable);
    }
  }
  std::stable_sort(order.begin(), order.end(), [](const TWinControl* a, const TWinControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return order;
}

void TForm::ApplyTabOrder() {
  const std::vector<TWinControl*> order = TabOrderList();
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1]->Widget(), order[i]->Widget());
  }
}

void TForm::SelectNext(TWinControl* current, bool forward, bool tabStopsOnly) {
  const std::vector<TWinControl*> order = TabOrderList();
  const int count = static_cast<int>(order.size());
  const auto found = std::find(order.begin(), order.end(), current);
  const int start =
      found != order.end() ? static_cast<int>(found - order.begin()) : (forward ? -1 : count);
  for (int step = 1; step <= count; ++step) {
    const int index = ((start + (forward ? step : -step)) % count + count) % count;
    TWinControl* candidate = order[index];
    if (!candidate->CanFocus() || (tabStopsOnly && !candidate->TabStop())) {
      continue;
    }
    candidate->Widget()->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return;
  }
}

void TForm::HandleResize() {
  if (settingSize) {
    return;
  }
  if (inResize) {
    resizeAgain = true;
    return;
  }
  inResize = true;
  for (int pass = 0; pass < kMaxResizePasses; ++pass) {
    resizeAgain = false;
    Fire(OnResize);
    if (!resizeAgain) {
      break;
    }
  }
  inResize = false;
}

// A platform that learns of the frame only after mapping the window may have
// put the client area, not the frame, where the program asked.
void TForm::HandleFrameChange(int width, int height) {
  ApplyMinimumSize();
  if (positionPending && (Left() != requestedLeft || Top() != requestedTop)) {
    widget->move(requestedLeft, requestedTop);
  }
  positionPending = false;
  SetOuterSize(width, height);
}

// The activate handler runs before the first focus, which may then be
// redirected by the control's enter handler.
void TForm::HandleActivate() {
  Fire(OnActivate);
  if (activated) {
    return;
  }
  activated = true;
  if (activeControl != nullptr && activeControl->CanFocus()) {
    activeControl->SetFocus();
  }
}

// Keys held while another window had the focus are not this window's.
void TForm::HandleDeactivate() {
  keysDown.clear();
}

void TForm::HandleClose() {
  if (Application->MainForm() == this) {
    Application->TerminateOnClose();
  }
}

void TForm::HandleFocusIn(TWinControl* control) {
  // Getting the window's focus back is no entering of its control.
  if (control == enteredControl) {
    return;
  }
  enteredControl = control;
  Fire(control->OnEnter);
}

TWinControl* TForm::FocusedControl() const {
  const QWidget* focused = widget->focusWidget();
  if (focused == nullptr) {
    return nullptr;
  }
  for (TWinControl* control : TabOrderList()) {
    if (control->Widget() == focused || control->Widget()->isAncestorOf(focused)) {
      return control;
    }
  }
  return nullptr;
}
