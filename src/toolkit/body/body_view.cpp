// TBodyView: the view over the text, its scrolling and focus. The view's place is
// the byte position where its top line starts, so that it survives every
// layout anew; the hidden scroll bar follows it, counting the body's lines.

#include "toolkit/body/body_view.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethod>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>

#include <algorithm>

#include "toolkit/body/body_accessible.h"

namespace {

// Between the frame and the text, as a text document's margin.
constexpr qreal kMargin = 4;

}  // namespace

TBodyView::TBodyView(QWidget* parent) : QAbstractScrollArea(parent) {
  InstallBodyAccessible();
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(1);
  // From here on each change of what the layouts depend on (the width, the
  // font, the palette, the wrapping) configures them as it happens, so that
  // no question has to.
  Configure();
}

TBodyView::~TBodyView() {
  KeepPrimarySelection();
  HoldPrimarySelection();
}

void TBodyView::SetReadOnly(bool value) {
  readOnly = value;
  setAttribute(Qt::WA_InputMethodEnabled, !value);
  viewport()->update();
}

void TBodyView::SetWordWrap(bool value) {
  wrap = value;
  Configure();
  viewport()->update();
}

void TBodyView::SetCursorPosition(std::size_t position) {
  MoveCursor(position, false);
}

void TBodyView::Configure() {
  const bool relaid =
      layout.Configure(font(), std::max<qreal>(viewport()->width() - 2 * kMargin, 1), wrap,
                       palette().color(QPalette::PlaceholderText));
  view.SetHeight(TextHeight());
  // The top stays on the line that holds it, now wrapped anew.
  if (relaid) {
    view.Relaid();
  }
}

qreal TBodyView::Margin() {
  return kMargin;
}

qreal TBodyView::TextHeight() const {
  return std::max<qreal>(viewport()->height() - 2 * kMargin, 1);
}

void TBodyView::ScrollBy(qreal pixels) {
  view.ScrollBy(pixels);
  Scrolled();
}

void TBodyView::ScrollLines(int lines) {
  view.ScrollLines(lines);
  Scrolled();
}

void TBodyView::ScrollPage(int pages) {
  ScrollLines(view.PageLines() * pages);
}

void TBodyView::ScrollToEnd(bool bottom) {
  view.ScrollToEnd(bottom);
  Scrolled();
}

int TBodyView::PageLines() {
  return view.PageLines();
}

void TBodyView::Scrolled() {
  UpdateScrollRange();
  viewport()->update();
}

void TBodyView::EnsureCursorVisible() {
  const std::size_t topBefore = view.TopPosition();
  const qreal shiftBefore = view.TopShift();
  view.Reveal(editor.Cursor());
  if (view.TopPosition() != topBefore || view.TopShift() != shiftBefore) {
    viewport()->update();
  }
}

// The hidden bar counts the body's paragraphs, so that its value tells how
// far down the view is and its maximum where the view ends.
void TBodyView::UpdateScrollRange() {
  const TParagraphIndex& paragraphs = editor.Body().Paragraphs();
  const auto maximum = static_cast<int>(view.BottomParagraph());
  QScrollBar* bar = verticalScrollBar();
  const QSignalBlocker blocker(bar);
  bar->setRange(0, maximum);
  bar->setPageStep(view.PageLines());
  bar->setValue(static_cast<int>(paragraphs.ParagraphOf(view.TopPosition())));
}

void TBodyView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Configure();
  UpdateScrollRange();
}

void TBodyView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
      event->type() == QEvent::StyleChange) {
    layout.Clear();
    Configure();
    view.Relaid();
    UpdateScrollRange();
    viewport()->update();
  }
}

bool TBodyView::event(QEvent* event) {
  // The control's own Ctrl keys (the clipboard, undo, word moves) are its
  // own before any shortcut of the window's.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::ControlModifier && !(key->modifiers() & Qt::AltModifier)) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TBodyView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  viewport()->update();
}

void TBodyView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blinkTimer.stop();
  viewport()->update();
}

void TBodyView::RestartBlink() {
  caretShown = true;
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flashTime > 0) {
    blinkTimer.start(flashTime / 2, this);
  } else {
    blinkTimer.stop();
  }
}

void TBodyView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blinkTimer.timerId()) {
    BlinkCaret();
    return;
  }
  if (event->timerId() == scrollTimer.timerId()) {
    AutoScroll();
    return;
  }
  QAbstractScrollArea::timerEvent(event);
}
