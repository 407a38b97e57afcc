// TBodyView's drawing: the stretches from the view's top down to its bottom,
// each with its part of the selection, the escaped bytes' boxes and the
// caret; and the areas that a change of the caret or a stretch repaints.

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <vector>

#include "toolkit/body/body_view.h"
#include "toolkit/readable_text.h"

namespace {

// An escape's bytes, ED B2 80 to ED B3 BF.
constexpr std::size_t kEscapeBytes = 3;

// The edges of a run of count stand-ins of escapes from the unit first on,
// as the run goes, left to right or right to left. A run is one stand-in
// repeated in one format and one direction, so its boxes are of one width,
// and Qt walks the line to each edge it is asked for: a run of three or more
// asks for two edges, both inside it, since at a run's ends Qt may answer
// with the edge of a neighbouring run of another direction.
std::vector<qreal> RunEdges(const QTextLine& line, int first, int count) {
  std::vector<qreal> edges(static_cast<std::size_t>(count) + 1);
  if (count < 3) {
    for (int edge = 0; edge <= count; ++edge) {
      edges[edge] = line.cursorToX(first + edge);
    }
    return edges;
  }
  const qreal second = line.cursorToX(first + 1);
  const qreal width = line.cursorToX(first + 2) - second;
  for (int edge = 0; edge <= count; ++edge) {
    edges[edge] = second + (edge - 1) * width;
  }
  return edges;
}

}  // namespace

// Where the caret was drawn and where it is now: a move of the caret alone
// repaints no more.
void TBodyView::UpdateCaret() {
  const QRect now = CursorRectAt(editor.Cursor()).toAlignedRect().adjusted(-2, 0, 2, 0);
  viewport()->update(caretArea.united(now));
}

// A blink repaints where the last drawing put the caret, or would have, and
// nothing when the caret was out of the view: it lays out no text.
void TBodyView::BlinkCaret() {
  caretShown = !caretShown;
  if (!caretArea.isEmpty()) {
    viewport()->update(caretArea);
  }
}

// The stretch that holds the position, across the view, and down to the
// view's bottom: its lines below are laid out when they are shown.
// A stretch that starts above the view holds its top line, whose place in
// the stretch tells where the stretch's first line would be.
std::optional<QRectF> TBodyView::StretchArea(std::size_t position) {
  const TStretch stretch = layout.StretchAt(position);
  const TLinePlace viewTop = view.Top();
  const bool holdsTop = viewTop.stretch == stretch;
  if (!holdsTop && stretch.start < view.TopPosition()) {
    return std::nullopt;
  }
  const qreal top = holdsTop ? Margin() - view.TopShift() - layout.At(stretch).LineTop(viewTop.line)
                             : CursorRectAt(stretch.start).top();
  return QRectF(0, top, static_cast<qreal>(viewport()->width()),
                layout.At(stretch).TopOfLineFrom(viewport()->height() - top));
}

QPointF TBodyView::OriginOf(const TLinePlace& place, qreal lineTop) {
  return {Margin(), lineTop - layout.At(place.stretch).LineTop(place.line)};
}

void TBodyView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QPalette& colors = palette();
  painter.setPen(colors.color(QPalette::Text));
  const QRectF clip = event->rect();
  const std::size_t selectionStart = editor.SelectionStart();
  const std::size_t selectionEnd = editor.SelectionEnd();
  QTextCharFormat selected;
  selected.setBackground(colors.brush(QPalette::Highlight));
  selected.setForeground(colors.brush(QPalette::HighlightedText));
  const bool caret = (hasFocus() && caretShown) || dropShown;
  selectionShown = selectionStart < selectionEnd;
  const std::size_t caretAt = dropShown ? dropPosition : editor.Cursor();

  TLinePlace place = view.Top();
  qreal y = Margin() - view.TopShift();
  std::vector<std::size_t> drawn;
  caretArea = {};
  while (y < viewport()->height()) {
    TStretchLayout& stretch = layout.At(place.stretch);
    const QPointF origin = OriginOf(place, y);
    const TStretch& range = stretch.stretch;
    stretch.Draw(painter, origin, selectionStart, selectionEnd, selected, clip);
    DrawEscapes(painter, stretch, origin, clip);
    if (caretAt >= range.start && caretAt <= range.end && layout.StretchAt(caretAt) == range) {
      DrawCaret(painter, stretch, origin, caretAt, caret);
    }
    drawn.push_back(range.start);
    y = origin.y() + stretch.HeightPast(viewport()->height() - origin.y());
    TStretch next = range;
    if (!layout.Next(next)) {
      break;
    }
    place = {next, 0};
  }
  drawn.push_back(layout.StretchAt(editor.Cursor()).start);
  drawn.insert(drawn.end(), view.BottomStretches().begin(), view.BottomStretches().end());
  layout.KeepOnly(drawn);
}

// The caret, after the text being composed where there is some, and where it
// is drawn when shown, for the blink to repaint no more.
void TBodyView::DrawCaret(QPainter& painter, const TStretchLayout& stretch, QPointF origin,
                          std::size_t position, bool shown) {
  const bool composed = stretch.PreeditIndex() >= 0 && !dropShown;
  const int line = composed ? stretch.LineOfUnit(stretch.PreeditIndex() + preeditCursor)
                            : stretch.LineOf(position);
  const int index =
      composed ? stretch.PreeditIndex() + preeditCursor : stretch.UnitIn(line, position);
  if (shown) {
    stretch.DrawCursor(painter, origin, line, index,
                       style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
  }
  if (stretch.HasLine(line)) {
    caretArea = QRectF(origin.x() + stretch.Line(line).cursorToX(index),
                       origin.y() + stretch.LineTop(line), 1, stretch.LineHeight(line))
                    .toAlignedRect()
                    .adjusted(-2, 0, 2, 0);
  }
}

// Escaped bytes are drawn in the lines of the clip.
void TBodyView::DrawEscapes(QPainter& painter, const TStretchLayout& stretch, QPointF origin,
                            const QRectF& clip) {
  const std::vector<int>& escapes = stretch.display.escapes;
  if (escapes.empty()) {
    return;
  }
  QFont small = font();
  small.setPointSizeF(std::max(font().pointSizeF() * 0.6, 4.0));
  painter.save();
  painter.setFont(small);
  const QColor ink = palette().color(QPalette::PlaceholderText);
  // Only the lines in the clip are looked at: a stretch of undecodable bytes
  // holds thousands of escapes, and its lines below are not laid out.
  for (int line = 0; stretch.HasLine(line); ++line) {
    const qreal top = origin.y() + stretch.LineTop(line);
    if (top > clip.bottom()) {
      break;
    }
    if (top + stretch.LineHeight(line) < clip.top()) {
      continue;
    }
    const std::size_t start = stretch.LineStart(line) - stretch.stretch.start;
    const std::size_t end = stretch.LineEnd(line) - stretch.stretch.start;
    const auto first =
        std::lower_bound(escapes.begin(), escapes.end(), stretch.display.UnitOfByte(start));
    const int last = stretch.display.UnitOfByte(end);
    std::vector<TEscapeBox> boxes;
    for (auto escape = first; escape != escapes.end() && *escape < last; ++escape) {
      const std::size_t at = stretch.stretch.start + stretch.display.ByteOfUnit(*escape);
      // The unit of the stand-in is the one before the position after it: a
      // preedit text at the escape's own position comes before its stand-in.
      boxes.push_back({stretch.UnitIn(line, at + kEscapeBytes) - 1, at});
    }
    DrawEscapeLine(painter, stretch.Line(line), {origin.x(), top}, boxes, ink);
  }
  painter.restore();
}

// The boxes of a line's escapes, a run of neighbouring ones at a time.
void TBodyView::DrawEscapeLine(QPainter& painter, const QTextLine& line, QPointF origin,
                               const std::vector<TEscapeBox>& boxes, const QColor& ink) {
  for (std::size_t first = 0; first < boxes.size();) {
    std::size_t end = first + 1;
    while (end < boxes.size() && boxes[end].index == boxes[end - 1].index + 1) {
      ++end;
    }
    const std::vector<qreal> edges =
        RunEdges(line, boxes[first].index, static_cast<int>(end - first));
    for (std::size_t box = first; box < end; ++box) {
      DrawEscape(painter, line, origin, edges[box - first], edges[box - first + 1], boxes[box].at,
                 ink);
    }
    first = end;
  }
}

// An escaped byte is drawn as its two hex digits in a small box, between the
// edges of its stand-in.
void TBodyView::DrawEscape(QPainter& painter, const QTextLine& line, QPointF origin, qreal left,
                           qreal right, std::size_t at, const QColor& ink) {
  const QRectF box(origin.x() + std::min(left, right), origin.y() + 1, std::abs(right - left),
                   line.height() - 2);
  const TGapBuffer& bytes = editor.Bytes();
  const char sequence[] = {bytes.At(at), bytes.At(at + 1), bytes.At(at + 2)};
  unsigned char byte = 0;
  EscapedByte(std::string_view(sequence, sizeof sequence), byte);
  painter.fillRect(box, palette().brush(QPalette::Base));
  painter.setPen(ink);
  painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
  const QStaticText& label = escapeLabels.Label(byte, painter.font());
  const QSizeF size = label.size();
  painter.drawStaticText(box.center() - QPointF(size.width(), size.height()) / 2, label);
}
