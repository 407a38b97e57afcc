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
  // The top stays on the line that holds it, now wrapped anew.
  if (relaid) {
    topPosition = layout.StartOf(layout.PlaceOf(topPosition));
    lastPage.known = false;
  }
}

qreal TBodyView::Margin() {
  return kMargin;
}

qreal TBodyView::TextHeight() const {
  return std::max<qreal>(viewport()->height() - 2 * kMargin, 1);
}

TLinePlace TBodyView::Top() {
  return layout.PlaceOf(topPosition);
}

// The top line at which the text's last line is at the bottom of the view.
TLinePlace TBodyView::BottomTop() {
  TLinePlace last = layout.PlaceOf(editor.Bytes().Size());
  last.line = std::max(layout.At(last.stretch).LineCount() - 1, 0);
  bottomStretches.clear();
  return TopShowing(last, &bottomStretches);
}

TLinePlace TBodyView::TopShowing(TLinePlace last, std::vector<std::size_t>* visited) {
  TLinePlace place = last;
  qreal height = layout.HeightOf(place);
  if (visited != nullptr) {
    visited->push_back(last.stretch.start);
  }
  while (layout.PreviousLine(last)) {
    if (visited != nullptr) {
      visited->push_back(last.stretch.start);
    }
    height += layout.HeightOf(last);
    if (height > TextHeight()) {
      break;
    }
    place = last;
  }
  return place;
}

void TBodyView::SetTop(const TLinePlace& place, qreal shift) {
  TLinePlace top = place;
  const TLinePlace bottomTop = BottomTop();
  if (layout.StartOf(top) >= layout.StartOf(bottomTop)) {
    top = bottomTop;
    shift = 0;
  }
  topPosition = layout.StartOf(top);
  topShift = std::max<qreal>(shift, 0);
  UpdateScrollRange();
  viewport()->update();
}

void TBodyView::ScrollBy(qreal pixels) {
  TLinePlace top = Top();
  qreal shift = topShift + pixels;
  while (shift < 0 && layout.PreviousLine(top)) {
    shift += layout.HeightOf(top);
  }
  while (shift > 0 && shift >= layout.HeightOf(top)) {
    TLinePlace next = top;
    if (!layout.NextLine(next)) {
      break;
    }
    shift -= layout.HeightOf(top);
    top = next;
  }
  SetTop(top, std::max<qreal>(shift, 0));
}

// The lines a page holds whole, at least one.
int TBodyView::PageLines() {
  TLinePlace place = Top();
  qreal height = layout.HeightOf(place);
  int lines = 0;
  while (height <= TextHeight()) {
    ++lines;
    if (!layout.NextLine(place)) {
      break;
    }
    height += layout.HeightOf(place);
  }
  return std::max(lines, 1);
}

void TBodyView::ScrollLines(int lines) {
  TLinePlace top = Top();
  for (; lines > 0 && layout.NextLine(top); --lines) {
  }
  for (; lines < 0 && layout.PreviousLine(top); ++lines) {
  }
  SetTop(top);
}

void TBodyView::ScrollPage(int pages) {
  ScrollLines(PageLines() * pages);
}

void TBodyView::ScrollToEnd(bool bottom) {
  SetTop(bottom ? BottomTop() : layout.PlaceOf(0));
}

void TBodyView::EnsureCursorVisible() {
  const std::size_t topBefore = topPosition;
  const qreal shiftBefore = topShift;
  ScrollToCursor();
  if (topPosition != topBefore || topShift != shiftBefore) {
    viewport()->update();
  }
}

void TBodyView::ScrollToCursor() {
  const TLinePlace cursor = layout.PlaceOf(editor.Cursor());
  const std::size_t cursorLine = layout.StartOf(cursor);
  if (cursorLine < topPosition || (cursorLine == topPosition && topShift > 0)) {
    topPosition = cursorLine;
    topShift = 0;
    return;
  }
  TLinePlace place = Top();
  qreal bottom = layout.HeightOf(place) - topShift;
  while (layout.StartOf(place) != cursorLine) {
    if (bottom > TextHeight() || !layout.NextLine(place)) {
      break;
    }
    bottom += layout.HeightOf(place);
  }
  if (layout.StartOf(place) == cursorLine && bottom <= TextHeight()) {
    return;
  }
  // Below the view: the cursor's line becomes the last one shown.
  topPosition = layout.StartOf(TopShowing(cursor));
  topShift = 0;
}

// The hidden bar counts the body's lines, so that its value tells how far
// down the view is and its maximum where the view ends.
// The line of the last page's top: found by laying out the last page, which
// an edit elsewhere leaves where it was.
std::size_t TBodyView::BottomLine() {
  if (lastPage.known) {
    return lastPage.line;
  }
  const TLineIndex& lines = editor.Body().Lines();
  lastPage.start = layout.StartOf(BottomTop());
  lastPage.line = lines.LineOf(lastPage.start);
  lastPage.linesAfter = lines.LineCount() - lastPage.line;
  lastPage.paragraphStart = lines.LineStart(lastPage.line);
  lastPage.known = true;
  return lastPage.line;
}

// An edit before the last page's paragraph moves it; one in that paragraph
// far enough before the page's top, without a line break, leaves the page's
// top in it, so that the line stays the same. Any other finds it anew.
void TBodyView::BottomEdited(std::size_t from, std::size_t removed, std::size_t inserted) {
  if (!lastPage.known) {
    return;
  }
  const std::size_t to = from + removed;
  const auto moved = [&](std::size_t position) { return position - removed + inserted; };
  const std::size_t lineCount = editor.Body().Lines().LineCount();
  if (to + 2 <= lastPage.paragraphStart) {
    lastPage.paragraphStart = moved(lastPage.paragraphStart);
    lastPage.start = moved(lastPage.start);
    lastPage.line = lineCount - lastPage.linesAfter;
    return;
  }
  const bool inParagraph = from >= lastPage.paragraphStart &&
                           to + 2 * layout.LongestPiece() <= lastPage.start &&
                           lineCount - lastPage.line == lastPage.linesAfter;
  if (inParagraph) {
    lastPage.start = moved(lastPage.start);
    return;
  }
  lastPage.known = false;
}

void TBodyView::UpdateScrollRange() {
  const TLineIndex& lines = editor.Body().Lines();
  const auto maximum = static_cast<int>(BottomLine());
  QScrollBar* bar = verticalScrollBar();
  const QSignalBlocker blocker(bar);
  bar->setRange(0, maximum);
  bar->setPageStep(PageLines());
  bar->setValue(static_cast<int>(lines.LineOf(topPosition)));
}

void TBodyView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  lastPage.known = false;
  Configure();
  UpdateScrollRange();
}

void TBodyView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
      event->type() == QEvent::StyleChange) {
    layout.Clear();
    lastPage.known = false;
    Configure();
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
