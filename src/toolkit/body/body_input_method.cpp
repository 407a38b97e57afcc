// TBodyView and input methods: the text being composed is shown at the
// cursor, underlined as the input method asks, and the committed text is
// typed. The surrounding text an input method reads is the cursor's stretch.

#include <QInputMethodEvent>
#include <QTextCharFormat>

#include <algorithm>

#include "toolkit/body/body_view.h"
#include "toolkit/readable_text.h"

namespace {

// Past this many units before or after the cursor an input method gets none.
constexpr int kSurroundingUnits = 1000;
// Bytes of a selection that an input method is given whole.
constexpr std::size_t kLongestSelection = 65536;

}  // namespace

void TBodyView::inputMethodEvent(QInputMethodEvent* event) {
  if (readOnly) {
    event->ignore();
    return;
  }
  const bool replaces = event->replacementLength() > 0 || event->replacementStart() != 0;
  if (!event->commitString().isEmpty() || replaces) {
    std::size_t from = editor.SelectionStart();
    std::size_t to = editor.SelectionEnd();
    if (replaces && !editor.HasSelection()) {
      const TStretch stretch = layout.StretchAt(from);
      const TDisplayText& display = layout.At(stretch).display;
      const int cursor = display.UnitOfByte(from - stretch.start);
      from = stretch.start + display.ByteOfUnit(cursor + event->replacementStart());
      to = stretch.start +
           display.ByteOfUnit(cursor + event->replacementStart() + event->replacementLength());
    }
    composing = true;
    Edit(from, to, BodyBytesOf(event->commitString()), TEditKind::Typed);
    composing = false;
  } else if (!event->preeditString().isEmpty() && editor.HasSelection()) {
    // A composition over a selection takes its place, as in Qt's fields: the
    // selection goes first, and the preedit stands where it stood.
    composing = true;
    Edit(editor.SelectionStart(), editor.SelectionEnd(), {}, TEditKind::Typed);
    composing = false;
  }
  preedit = event->preeditString();
  preeditCursor = static_cast<int>(preedit.size());
  QList<QTextLayout::FormatRange> formats;
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) {
      preeditCursor = attribute.start;
    } else if (attribute.type == QInputMethodEvent::TextFormat) {
      const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
      if (format.isValid()) {
        formats.append({attribute.start, attribute.length, format});
      }
    }
  }
  if (!preedit.isEmpty() && formats.isEmpty()) {
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    formats.append({0, static_cast<int>(preedit.size()), underlined});
  }
  layout.SetPreedit(editor.Cursor(), preedit, formats);
  RestartBlink();
  viewport()->update();
  event->accept();
}

QVariant TBodyView::inputMethodQuery(Qt::InputMethodQuery query) const {
  const std::size_t cursor = editor.Cursor();
  const TStretch stretch = layout.StretchAt(cursor);
  const TStretchLayout& laid = layout.At(stretch);
  const auto indexOf = [&](std::size_t position) {
    return laid.display.UnitOfByte(std::clamp(position, stretch.start, stretch.end) -
                                   stretch.start);
  };
  const int at = indexOf(cursor);
  // Read only for the queries that need it, not for every query of a key.
  const auto surrounding = [&] { return ReadableRange(stretch.start, stretch.end); };
  switch (query) {
    case Qt::ImEnabled:
      return !readOnly;
    case Qt::ImReadOnly:
      return readOnly;
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImFont:
      return font();
    case Qt::ImCursorRectangle:
      return CursorRectAt(cursor).translated(viewport()->pos()).toAlignedRect();
    case Qt::ImAnchorRectangle:
      return CursorRectAt(editor.Anchor()).translated(viewport()->pos()).toAlignedRect();
    case Qt::ImCursorPosition:
      return at;
    case Qt::ImAnchorPosition:
      return indexOf(editor.Anchor());
    case Qt::ImAbsolutePosition:
      return static_cast<qlonglong>(editor.Body().CharacterOf(cursor));
    case Qt::ImSurroundingText:
      return surrounding();
    case Qt::ImCurrentSelection:
      // A long selection only in the cursor's stretch: no input method
      // needs all of a selected body.
      if (editor.SelectionEnd() - editor.SelectionStart() > kLongestSelection) {
        return ReadableRange(std::clamp(editor.SelectionStart(), stretch.start, stretch.end),
                             std::clamp(editor.SelectionEnd(), stretch.start, stretch.end));
      }
      return ReadableRange(editor.SelectionStart(), editor.SelectionEnd());
    case Qt::ImTextBeforeCursor:
      return surrounding().left(at).right(kSurroundingUnits);
    case Qt::ImTextAfterCursor:
      return surrounding().mid(at, kSurroundingUnits);
    case Qt::ImMaximumTextLength:
      return QVariant();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}
