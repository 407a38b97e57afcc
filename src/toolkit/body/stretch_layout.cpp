// TStretchLayout: a stretch's segments, found line by line.

#include "toolkit/body/stretch_layout.h"

#include <QFontMetricsF>
#include <QTextOption>

#include <algorithm>

#include "toolkit/body/stand_in_font.h"

namespace {

// A segment lays out about a dozen lines, and no fewer units than this nor
// more than that; a stretch up to half as long again is laid out whole.
constexpr int kLinesOfASegment = 12;
constexpr int kFewestSegmentUnits = 256;
constexpr int kMostSegmentUnits = 1024;
// How far back from its length a segment's text looks for a space to end
// after, so that its last word is whole.
constexpr int kSpaceLook = 128;
// The text a line that a segment shows has after it in the segment at least.
constexpr int kBreakContext = 64;
// A line a segment lays out again at its end is put out of any drawing's way.
constexpr qreal kAway = 1e7;

// Neighbouring stand-ins share one range: a format range each makes Qt's
// text engine look up a font for each of them.
QList<QTextLayout::FormatRange> StandInFormats(const TDisplayText& display, int from, int to,
                                               const TLayoutStyle& style) {
  QList<QTextLayout::FormatRange> formats;
  QTextCharFormat format;
  format.setForeground(style.standInInk);
  format.setFontFamilies(style.standInFamilies);
  const auto first = std::lower_bound(display.standIns.begin(), display.standIns.end(), from);
  for (auto standIn = first; standIn != display.standIns.end() && *standIn < to; ++standIn) {
    const int index = *standIn - from;
    if (!formats.isEmpty() && formats.back().start + formats.back().length == index) {
      ++formats.back().length;
    } else {
      formats.append({index, 1, format});
    }
  }
  return formats;
}

void AddPreedit(QTextLayout& layout, QList<QTextLayout::FormatRange>& formats, int index,
                const TPreedit& preedit) {
  const int length = static_cast<int>(preedit.text.size());
  layout.setPreeditArea(index, preedit.text);
  // A run of stand-ins the preedit text stands in is parted around it.
  QList<QTextLayout::FormatRange> after;
  for (QTextLayout::FormatRange& format : formats) {
    if (format.start >= index) {
      format.start += length;
    } else if (format.start + format.length > index) {
      after.append({index + length, format.start + format.length - index, format.format});
      format.length = index - format.start;
    }
  }
  formats.append(after);
  for (QTextLayout::FormatRange format : preedit.formats) {
    format.start += index;
    formats.append(format);
  }
}

struct TSegmentText {
  int from = 0;
  int to = 0;
  // The stretch's direction, or -1 for the layout's own choice.
  int direction = -1;
};

// The style, with the stand-ins' families found once a text has stand-ins.
const TLayoutStyle& StyleFor(const TDisplayText& display, TSegmentSource& source) {
  TLayoutStyle& style = source.style;
  if (!display.standIns.empty() && style.standInFamilies.isEmpty()) {
    style.standInFamilies = StandInFamilies(style.font);
  }
  return style;
}

// The direction every segment of a stretch is laid out in: the stretch's,
// which a segment's own text may not show, as a first segment of neutral
// characters before a word of Hebrew does not. Told, Qt need not read the
// text to its first strong character again for every position it is asked,
// all of it where it holds none, as a run of escapes does. Qt chooses for an
// empty text, taking the keyboard's direction, and for one with a preedit
// text, which it reads too.
int StretchDirection(const TLaidText& laid, bool preedit) {
  if (laid.display.text.isEmpty() || preedit) {
    return -1;
  }
  return laid.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

// Lays out the units [from, to) of the display text, lines from the top.
std::shared_ptr<QTextLayout> LaySegment(const TDisplayText& display, const TSegmentText& part,
                                        const TLayoutStyle& style, const TPreedit& preedit,
                                        int preeditIndex) {
  auto layout = std::make_shared<QTextLayout>(display.text.mid(part.from, part.to - part.from));
  layout->setFont(style.font);
  layout->setCacheEnabled(true);
  QTextOption option;
  option.setWrapMode(style.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setUseDesignMetrics(false);
  if (part.direction >= 0) {
    option.setTextDirection(static_cast<Qt::LayoutDirection>(part.direction));
  }
  layout->setTextOption(option);
  QList<QTextLayout::FormatRange> formats = StandInFormats(display, part.from, part.to, style);
  if (preeditIndex >= 0) {
    AddPreedit(*layout, formats, preeditIndex, preedit);
  }
  layout->setFormats(formats);
  layout->beginLayout();
  qreal y = 0;
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(style.wrap ? style.width : 1e9);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout->endLayout();
  return layout;
}

// Where a segment from from ends its text: after the last space within reach
// of its length, else at its length, never between the halves of a pair.
int SegmentEnd(const QString& text, int from, int length) {
  const int end = from + length;
  for (int at = end; at > end - kSpaceLook; --at) {
    if (text.at(at - 1) == u' ') {
      return at;
    }
  }
  return text.at(end).isLowSurrogate() ? end - 1 : end;
}

// Adds to the laid text a segment showing lines of its layout, all with -1.
void AddSegment(TLaidText& laid, std::shared_ptr<QTextLayout> layout, const TSegmentText& part,
                int lines) {
  TLaidSegment segment;
  segment.unitStart = part.from;
  segment.direction = part.direction;
  segment.lines = lines < 0 ? layout->lineCount() : lines;
  segment.firstLine = laid.lineCount;
  segment.top = laid.height;
  for (int line = 0; line < layout->lineCount(); ++line) {
    if (line >= segment.lines) {
      layout->lineAt(line).setPosition(QPointF(0, kAway));
    } else {
      segment.height += layout->lineAt(line).height();
    }
  }
  segment.layout = std::move(layout);
  laid.height += segment.height;
  laid.lineCount += segment.lines;
  laid.segments.push_back(std::move(segment));
}

// Lays out the next segment of a stretch at a body position.
class TSegmentBuilder {
 public:
  TSegmentBuilder(TLaidText& text, std::size_t position, TSegmentSource& segmentSource)
      : laid(text), at(position), source(segmentSource) {}

  void Next() {
    const int units = static_cast<int>(laid.display.text.size());
    const int from = laid.nextUnit;
    const int length = source.style.segmentUnits;
    if (units - from > length + length / 2) {
      laid.nextUnit = Continued(from);
      return;
    }
    const TSegmentText part{from, units, Direction()};
    const TSegmentSeed* seed = SeedAt(part, true);
    AddSegment(laid, seed != nullptr ? seed->layout : Lay(part), part,
               seed != nullptr ? seed->lines : -1);
    laid.nextUnit = units;
    laid.complete = true;
  }

 private:
  int Direction() const { return StretchDirection(laid, false); }

  // Adds the segment that starts at from and continues on the next, and says
  // where the next starts.
  int Continued(int from) {
    const int units = static_cast<int>(laid.display.text.size());
    const int direction = Direction();
    if (const TSegmentSeed* seed = SeedAt({from, units, direction}, false)) {
      AddSegment(laid, seed->layout, {from, units, direction}, seed->lines);
      return from + seed->layout->lineAt(seed->lines).textStart();
    }
    for (int length = source.style.segmentUnits;; length *= 2) {
      const int to = from + length >= units ? units : SegmentEnd(laid.display.text, from, length);
      const TSegmentText part{from, to, direction};
      std::shared_ptr<QTextLayout> layout = Lay(part);
      if (to == units) {
        AddSegment(laid, layout, part, -1);
        return units;
      }
      if (const int shown = ShownLines(*layout)) {
        AddSegment(laid, layout, part, shown);
        return from + layout->lineAt(shown).textStart();
      }
    }
  }

  // The lines a segment that a later one continues shows: those that end at
  // least a context's length before its text does, since where a line of a
  // script broken by a dictionary, as Thai is, may end depends on the words
  // after it. The lines after them the next segment lays out again.
  static int ShownLines(const QTextLayout& layout) {
    const int end = static_cast<int>(layout.text().size()) - kBreakContext;
    int shown = 0;
    while (shown + 1 < layout.lineCount()) {
      const QTextLine line = layout.lineAt(shown);
      if (line.textStart() + line.textLength() > end) {
        break;
      }
      ++shown;
    }
    return shown;
  }

  std::shared_ptr<QTextLayout> Lay(const TSegmentText& part) {
    ++source.made;
    return LaySegment(laid.display, part, StyleFor(laid.display, source), {}, -1);
  }

  // A seed of a segment that would start at part's start, in its direction,
  // and end within the stretch; the last segment must end where it does.
  const TSegmentSeed* SeedAt(const TSegmentText& part, bool last) const {
    const std::size_t start = at + laid.display.ByteOfUnit(part.from);
    const std::size_t stretchEnd = at + laid.display.ByteOfUnit(part.to);
    for (const TSegmentSeed& seed : source.seeds) {
      if (seed.start == start && seed.last == last && seed.direction == part.direction &&
          (last ? seed.textEnd == stretchEnd : seed.textEnd <= stretchEnd)) {
        return &seed;
      }
    }
    return nullptr;
  }

  TLaidText& laid;
  std::size_t at;
  TSegmentSource& source;
};

}  // namespace

int SegmentUnitsFor(const QFont& font, qreal width) {
  const qreal perLine = width / std::max<qreal>(QFontMetricsF(font).averageCharWidth(), 1);
  return std::clamp(static_cast<int>(perLine * kLinesOfASegment), kFewestSegmentUnits,
                    kMostSegmentUnits);
}

std::shared_ptr<TLaidText> LayStretch(std::string_view bytes, const TPreedit& preedit,
                                      TSegmentSource& source) {
  auto laid = std::make_shared<TLaidText>();
  laid->display = ScreenText(bytes);
  laid->rightToLeft = laid->display.text.isRightToLeft();
  if (preedit.offset < 0 && source.style.wrap) {
    return laid;
  }
  ++source.made;
  const int units = static_cast<int>(laid->display.text.size());
  const int index =
      preedit.offset >= 0 ? laid->display.UnitOfByte(static_cast<std::size_t>(preedit.offset)) : -1;
  const TSegmentText whole{0, units, StretchDirection(*laid, preedit.offset >= 0)};
  AddSegment(*laid,
             LaySegment(laid->display, whole, StyleFor(laid->display, source), preedit, index),
             whole, -1);
  laid->preeditIndex = index;
  laid->preeditLength = index >= 0 ? static_cast<int>(preedit.text.size()) : 0;
  laid->nextUnit = units;
  laid->complete = true;
  return laid;
}

void TStretchLayout::LayNext() const {
  TSegmentBuilder(*laid, stretch.start, source).Next();
}

// Lays out segments until one holds the unit, or all.
void TStretchLayout::LayToUnit(int index) const {
  while (!laid->complete && (laid->segments.empty() || laid->nextUnit <= index)) {
    LayNext();
  }
}

int TStretchLayout::NextStart(std::size_t segment) const {
  const std::vector<TLaidSegment>& segments = laid->segments;
  return segment + 1 < segments.size() ? segments[segment + 1].unitStart : laid->nextUnit;
}

int TStretchLayout::LineCount() const {
  while (!laid->complete) {
    LayNext();
  }
  return laid->lineCount;
}

bool TStretchLayout::HasLine(int line) const {
  while (!laid->complete && laid->lineCount <= line) {
    LayNext();
  }
  return line >= 0 && line < laid->lineCount;
}

qreal TStretchLayout::TopOfLineFrom(qreal limit) const {
  for (int line = 0; HasLine(line); ++line) {
    const qreal top = LineTop(line);
    if (top >= limit) {
      return top;
    }
  }
  return laid->height;
}

qreal TStretchLayout::HeightPast(qreal limit) const {
  while (!laid->complete && laid->height <= limit) {
    LayNext();
  }
  return laid->height;
}

const TLaidSegment& TStretchLayout::SegmentOfLine(int line, int& local) const {
  HasLine(std::max(line, 0));
  const std::vector<TLaidSegment>& segments = laid->segments;
  auto found = std::upper_bound(
      segments.begin(), segments.end(), line,
      [](int wanted, const TLaidSegment& segment) { return wanted < segment.firstLine; });
  const TLaidSegment& segment = found == segments.begin() ? segments.front() : *(found - 1);
  local = std::clamp(line - segment.firstLine, 0, std::max(segment.lines - 1, 0));
  return segment;
}

// The segment that shows the position, or with before the character before
// it: at a segment's start, the segment before.
std::size_t TStretchLayout::SegmentAt(std::size_t position, bool before) const {
  const int unit = display.UnitOfByte(position - std::min(position, stretch.start));
  LayToUnit(unit);
  const std::vector<TLaidSegment>& segments = laid->segments;
  std::size_t segment = 0;
  while (segment + 1 < segments.size() && (before ? segments[segment + 1].unitStart < unit
                                                  : segments[segment + 1].unitStart <= unit)) {
    ++segment;
  }
  return segment;
}

QTextLine TStretchLayout::Line(int line) const {
  int local = 0;
  const TLaidSegment& segment = SegmentOfLine(line, local);
  return segment.layout->lineAt(local);
}

qreal TStretchLayout::LineTop(int line) const {
  int local = 0;
  const TLaidSegment& segment = SegmentOfLine(line, local);
  return segment.top + segment.layout->lineAt(local).y();
}

qreal TStretchLayout::LineHeight(int line) const {
  return HasLine(line) ? Line(line).height() : 0;
}

std::size_t TStretchLayout::LineStart(int line) const {
  return PositionIn(line, Line(line).textStart());
}

std::size_t TStretchLayout::LineEnd(int line) const {
  const QTextLine shown = Line(line);
  return PositionIn(line, shown.textStart() + shown.textLength());
}

bool TStretchLayout::LineEndsAtSpace(int line) const {
  int local = 0;
  const TLaidSegment& segment = SegmentOfLine(line, local);
  const QTextLine shown = segment.layout->lineAt(local);
  const int end = shown.textStart() + shown.textLength();
  return end > 0 && CharAt(segment.unitStart + end - 1).isSpace();
}

int TStretchLayout::UnitOf(std::size_t position) const {
  const int index = display.UnitOfByte(position - std::min(position, stretch.start));
  const int preeditIndex = laid->preeditIndex;
  return preeditIndex >= 0 && index > preeditIndex ? index + laid->preeditLength : index;
}

std::size_t TStretchLayout::PositionOfUnit(int index) const {
  const int preeditIndex = laid->preeditIndex;
  if (preeditIndex >= 0 && index > preeditIndex) {
    index = std::max(preeditIndex, index - laid->preeditLength);
  }
  return stretch.start + display.ByteOfUnit(index);
}

// The character at a unit of the stretch's layouts, the preedit text's among
// them: the layout's own text holds none of it.
QChar TStretchLayout::CharAt(int index) const {
  const int preeditIndex = laid->preeditIndex;
  if (preeditIndex >= 0 && index >= preeditIndex) {
    if (index < preeditIndex + laid->preeditLength) {
      return laid->segments.front().layout->preeditAreaText().at(index - preeditIndex);
    }
    index -= laid->preeditLength;
  }
  return index >= 0 && index < display.text.size() ? display.text.at(index) : QChar();
}

int TStretchLayout::UnitIn(int line, std::size_t position) const {
  int local = 0;
  return UnitOf(position) - SegmentOfLine(line, local).unitStart;
}

std::size_t TStretchLayout::PositionIn(int line, int index) const {
  int local = 0;
  return PositionOfUnit(SegmentOfLine(line, local).unitStart + index);
}

int TStretchLayout::LineOf(std::size_t position) const {
  return LineOfUnit(UnitOf(position));
}

int TStretchLayout::LineOfUnit(int index) const {
  LayToUnit(index);
  const std::vector<TLaidSegment>& segments = laid->segments;
  std::size_t at = 0;
  while (at + 1 < segments.size() && segments[at + 1].unitStart <= index) {
    ++at;
  }
  const TLaidSegment& segment = segments[at];
  const QTextLine line = segment.layout->lineForTextPosition(index - segment.unitStart);
  const int local = line.isValid() ? line.lineNumber() : segment.lines - 1;
  return segment.firstLine + std::clamp(local, 0, std::max(segment.lines - 1, 0));
}

// A segment's text may end inside a word or a cluster, where what its layout
// says is not to be trusted: a stop past the next segment's start is that
// segment's to find.
std::size_t TStretchLayout::NextStop(std::size_t position, QTextLayout::CursorMode mode) const {
  const std::vector<TLaidSegment>& segments = laid->segments;
  std::size_t index = SegmentAt(position, false);
  int stop = segments[index].layout->nextCursorPosition(
      UnitOf(position) - segments[index].unitStart, mode);
  while (!(index + 1 == segments.size() && laid->complete) &&
         stop > NextStart(index) - segments[index].unitStart) {
    LayToUnit(NextStart(index));
    ++index;
    stop = segments[index].layout->nextCursorPosition(0, mode);
  }
  return PositionOfUnit(segments[index].unitStart + stop);
}

// A segment starts where a line does, which may be inside a word: when its
// layout finds no stop after its start, the segment before, which reads on
// past it, says whether the start is one.
std::size_t TStretchLayout::PreviousStop(std::size_t position, QTextLayout::CursorMode mode) const {
  const std::vector<TLaidSegment>& segments = laid->segments;
  std::size_t index = SegmentAt(position, true);
  int stop = segments[index].layout->previousCursorPosition(
      UnitOf(position) - segments[index].unitStart, mode);
  while (index > 0 && stop == 0) {
    const int unit = segments[index].unitStart + 1 - segments[index - 1].unitStart;
    --index;
    stop = segments[index].layout->previousCursorPosition(unit, mode);
  }
  return PositionOfUnit(segments[index].unitStart + stop);
}

void TStretchLayout::Draw(QPainter& painter, QPointF origin, std::size_t selectionStart,
                          std::size_t selectionEnd, const QTextCharFormat& selected,
                          const QRectF& clip) const {
  const bool selection = selectionStart < selectionEnd && selectionStart <= stretch.end &&
                         selectionEnd >= stretch.start;
  const int from = selection ? UnitOf(std::max(selectionStart, stretch.start)) : 0;
  const int to = selection ? UnitOf(std::min(selectionEnd, stretch.end)) : 0;
  HeightPast(clip.bottom() - origin.y());
  for (const TLaidSegment& segment : laid->segments) {
    const QPointF at = origin + QPointF(0, segment.top);
    const QRectF shown(clip.left(), at.y(), clip.width(), segment.height);
    const QRectF drawn = shown.intersected(clip);
    if (drawn.isEmpty()) {
      continue;
    }
    QList<QTextLayout::FormatRange> selections;
    if (selection) {
      const int length = static_cast<int>(segment.layout->text().size()) + laid->preeditLength;
      const int start = std::clamp(from - segment.unitStart, 0, length);
      const int end = std::clamp(to - segment.unitStart, 0, length);
      if (start < end) {
        selections.append({start, end - start, selected});
      }
    }
    segment.layout->draw(&painter, at, selections, drawn);
  }
}

void TStretchLayout::DrawCursor(QPainter& painter, QPointF origin, int line, int index,
                                int width) const {
  int local = 0;
  const TLaidSegment& segment = SegmentOfLine(line, local);
  segment.layout->drawCursor(&painter, origin + QPointF(0, segment.top), index, width);
}

void TStretchLayout::Seeds(std::vector<TSegmentSeed>& seeds) const {
  const std::vector<TLaidSegment>& segments = laid->segments;
  if (laid->complete && segments.size() < 2) {
    return;
  }
  for (std::size_t index = 0; index < segments.size(); ++index) {
    const TLaidSegment& segment = segments[index];
    const int end = segment.unitStart + static_cast<int>(segment.layout->text().size());
    seeds.push_back({stretch.start + display.ByteOfUnit(segment.unitStart),
                     stretch.start + display.ByteOfUnit(end),
                     laid->complete && index + 1 == segments.size(), segment.layout, segment.lines,
                     segment.direction});
  }
}
