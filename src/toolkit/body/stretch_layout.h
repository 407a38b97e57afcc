#pragma once
// A stretch's text laid out, and the questions asked of its screen lines. A
// long stretch is laid out in segments of a screen or so, each starting where
// a screen line of the one before starts, and showing its lines but the last,
// which the next segment lays out again with what follows: greedy breaking
// depends only on where a line starts, so the lines are those of the whole
// stretch laid out at once, while an edit lays out again only the segment it
// is in and those after it whose start it moved.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextLayout>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/body/display_text.h"

struct TStretch {
  std::size_t start = 0;
  std::size_t end = 0;
  bool paragraphStart = true;
  bool paragraphEnd = true;

  bool operator==(const TStretch&) const = default;
};

// One layout of a run of the stretch's display text: its units from
// unitStart, of which it shows the lines the stretch counts as its own.
struct TLaidSegment {
  std::shared_ptr<QTextLayout> layout;
  int unitStart = 0;
  int lines = 0;
  int firstLine = 0;
  qreal top = 0;
  qreal height = 0;
  // The direction it was laid out in, -1 for the layout's own choice.
  int direction = -1;
};

// What lays out a stretch's text: the body's font, width, wrapping and
// stand-ins' colour, and the preedit text at an offset of the stretch.
struct TLayoutStyle {
  QFont font;
  qreal width = 0;
  bool wrap = true;
  QColor standInInk;
  // The units a segment lays out, about a dozen lines of the width: a key
  // lays out its segment again, and a line without a place to break costs
  // Qt's breaking the square of its segment's length.
  int segmentUnits = 1024;
  // The families the stand-ins are drawn from, found when a stand-in is
  // first laid out.
  QStringList standInFamilies;
};

// The segments' length for a font and width.
int SegmentUnitsFor(const QFont& font, qreal width);

struct TPreedit {
  int offset = -1;
  QString text;
  QList<QTextLayout::FormatRange> formats;
};

// A stretch's text laid out: a function of its bytes, the preedit text in it
// and the style, so that stretches of the same bytes share one, as the many
// pieces of a cluster or of a repeated run do.
struct TLaidText {
  TDisplayText display;
  // The direction of its paragraph, read once: a text of neutral characters,
  // stand-ins among them, is read to its end to tell.
  bool rightToLeft = false;
  std::vector<TLaidSegment> segments;
  // The layout's index of the preedit text's start, or -1 without one; a
  // stretch with a preedit text is one segment.
  int preeditIndex = -1;
  int preeditLength = 0;
  // Of the segments laid out so far, as they are asked for.
  qreal height = 0;
  int lineCount = 0;
  // Where the next segment starts, while not all are laid out.
  int nextUnit = 0;
  bool complete = false;
};

// A segment of a laid text kept for reuse by the next layout of its stretch
// after an edit elsewhere in it: the body positions its text spans, moved
// with the edit, and whether it showed its last line.
struct TSegmentSeed {
  std::size_t start = 0;
  std::size_t textEnd = 0;
  bool last = false;
  std::shared_ptr<QTextLayout> layout;
  int lines = 0;
  int direction = -1;
};

// What segments are laid out with: the style, the seeds of the last edits
// and the count of the layouts made. A segment starting where a seed starts,
// over the same bytes, takes the seed's layout instead of laying out its text
// again.
struct TSegmentSource {
  TLayoutStyle style;
  std::vector<TSegmentSeed> seeds;
  std::size_t made = 0;
};

// A stretch's bytes to lay out; one with a preedit text, or not wrapped, is
// laid out at once, any other a segment at a time as it is asked for.
std::shared_ptr<TLaidText> LayStretch(std::string_view bytes, const TPreedit& preedit,
                                      TSegmentSource& source);

class TStretchLayout {
 private:
  std::shared_ptr<TLaidText> laid;
  TSegmentSource& source;

 public:
  TStretchLayout(const TStretch& range, std::shared_ptr<TLaidText> text, TSegmentSource& from)
      : laid(std::move(text)), source(from), stretch(range), display(laid->display) {}

  // Moved when an edit before it changes its place, not its text.
  TStretch stretch;
  const TDisplayText& display;

  const std::shared_ptr<TLaidText>& Laid() const { return laid; }
  int LineCount() const;
  bool HasLine(int line) const;
  // A screen line of the segment that shows it: its indexes are that
  // segment's, and its y() the segment's own; LineTop is the stretch's.
  QTextLine Line(int line) const;
  qreal LineTop(int line) const;
  qreal LineHeight(int line) const;
  std::size_t LineStart(int line) const;
  std::size_t LineEnd(int line) const;
  // Whether the line was wrapped at a space it ends with.
  bool LineEndsAtSpace(int line) const;
  // The top of the first line at or below limit, or the stretch's bottom.
  qreal TopOfLineFrom(qreal limit) const;
  // The height of the lines from the top as far as they reach past limit,
  // or of them all: what a drawing down to limit lays out.
  qreal HeightPast(qreal limit) const;
  int LineOf(std::size_t position) const;
  // The line that shows a unit of the layouts, one of the preedit text's.
  int LineOfUnit(int index) const;
  // Between a byte position of the stretch and the index of the layout of
  // the line's segment, the preedit text counted in.
  int UnitIn(int line, std::size_t position) const;
  std::size_t PositionIn(int line, int index) const;
  int PreeditIndex() const { return laid->preeditIndex; }
  bool RightToLeft() const { return laid->rightToLeft; }
  // The next and the previous stop of the mode inside the stretch.
  std::size_t NextStop(std::size_t position, QTextLayout::CursorMode mode) const;
  std::size_t PreviousStop(std::size_t position, QTextLayout::CursorMode mode) const;

  // Draws the lines that meet clip, the bytes [selectionStart, selectionEnd)
  // selected, with the stretch's top at origin.
  void Draw(QPainter& painter, QPointF origin, std::size_t selectionStart, std::size_t selectionEnd,
            const QTextCharFormat& selected, const QRectF& clip) const;
  void DrawCursor(QPainter& painter, QPointF origin, int line, int index, int width) const;

  // The segments of this layout that a later one of the stretch may take
  // again, in body positions.
  void Seeds(std::vector<TSegmentSeed>& seeds) const;

 private:
  void LayNext() const;
  void LayToUnit(int index) const;
  // Where the segment after the segment starts, laid out or not.
  int NextStart(std::size_t segment) const;
  const TLaidSegment& SegmentOfLine(int line, int& local) const;
  std::size_t SegmentAt(std::size_t position, bool before) const;
  int UnitOf(std::size_t position) const;
  std::size_t PositionOfUnit(int index) const;
  QChar CharAt(int index) const;
};
