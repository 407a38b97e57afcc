// The accessible interface of TBodyView. Every offset is turned into a byte
// position through the body's indexes, so that no call reads more of the
// text than it returns.

#include "toolkit/body/body_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>

#include "toolkit/body/body_view.h"

namespace {

class TBodyAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit TBodyAccessible(TBodyView* view)
      : QAccessibleWidget(view, QAccessible::EditableText), body(view) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface && !body->IsReadOnly()) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.editable = !body->IsReadOnly();
    state.readOnly = body->IsReadOnly();
    state.selectableText = true;
    return state;
  }

  // Text.
  void selection(int index, int* start, int* end) const override {
    const TBodyEditor& editor = body->Editor();
    if (index != 0 || !editor.HasSelection()) {
      *start = *end = 0;
      return;
    }
    *start = CharacterOffsetOf(editor.SelectionStart());
    *end = CharacterOffsetOf(editor.SelectionEnd());
  }
  int selectionCount() const override { return body->Editor().HasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) {
      body->SetCursorPosition(body->Editor().Cursor());
    }
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) {
      body->SelectRange(PositionOfCharacterOffset(start), PositionOfCharacterOffset(end));
    }
  }
  int cursorPosition() const override { return CharacterOffsetOf(body->Editor().Cursor()); }
  void setCursorPosition(int offset) override {
    body->SetCursorPosition(PositionOfCharacterOffset(offset));
  }
  QString text(int start, int end) const override {
    return body->ReadableRange(PositionOfCharacterOffset(start), PositionOfCharacterOffset(end));
  }
  QString text(QAccessible::Text kind) const override { return QAccessibleWidget::text(kind); }
  int characterCount() const override { return CharacterOffsetOf(body->Editor().Bytes().Size()); }
  // From the character's left edge to the next one's, where both are on one
  // line; a line's last character, or a line break, is as wide as the caret.
  QRect characterRect(int offset) const override {
    const std::size_t position = PositionOfCharacterOffset(offset);
    QRectF rect = body->CursorRectAt(position);
    const QRectF next = body->CursorRectAt(body->NextCharacter(position));
    if (next.top() == rect.top() && next.left() > rect.left()) {
      rect.setRight(next.left());
    }
    const QPoint origin = body->viewport()->mapToGlobal(QPoint(0, 0));
    return rect.translated(origin).toAlignedRect();
  }
  int offsetAtPoint(const QPoint& point) const override {
    return CharacterOffsetOf(body->PositionAt(body->viewport()->mapFromGlobal(point)));
  }
  void scrollToSubstring(int start, int) override {
    body->SetCursorPosition(PositionOfCharacterOffset(start));
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    const auto [from, to] = Unit(PositionOfCharacterOffset(offset), boundary);
    *start = CharacterOffsetOf(from);
    *end = CharacterOffsetOf(to);
    return body->ReadableRange(from, to);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    const std::size_t unitStart = Unit(PositionOfCharacterOffset(offset), boundary).first;
    if (unitStart == 0) {
      *start = *end = 0;
      return {};
    }
    return textAtOffset(CharacterOffsetOf(unitStart) - 1, boundary, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    std::size_t unitEnd = Unit(PositionOfCharacterOffset(offset), boundary).second;
    // A wrapped line ends before the space it wrapped at, and the last line
    // of a paragraph before its line break; the unit found there is still
    // the same line.
    if (Unit(unitEnd, boundary).first < unitEnd) {
      unitEnd = body->NextCharacter(unitEnd);
    }
    if (unitEnd >= body->Editor().Bytes().Size()) {
      *start = *end = characterCount();
      return {};
    }
    return textAtOffset(CharacterOffsetOf(unitEnd), boundary, start, end);
  }

  // Editable text, only within the text: an offset past either end is no
  // place of it.
  void deleteText(int start, int end) override { replaceText(start, end, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    const int count = characterCount();
    if (start < 0 || end < 0 || start > count || end > count) {
      return;
    }
    body->ReplaceRange(PositionOfCharacterOffset(start), PositionOfCharacterOffset(end), text);
  }

 private:
  int CharacterOffsetOf(std::size_t position) const {
    return static_cast<int>(body->Editor().Body().CharacterOf(position));
  }
  std::size_t PositionOfCharacterOffset(int offset) const {
    return body->Editor().Body().PositionOfCharacter(static_cast<std::size_t>(std::max(offset, 0)));
  }

  // WordAt takes a position between two words for the end of the one
  // before, as a double click there means; a screen reader asks for the unit
  // that holds the character after the position: a word, a run of spaces or
  // punctuation, or a line break.
  std::pair<std::size_t, std::size_t> WordHolding(std::size_t position) const {
    const std::pair<std::size_t, std::size_t> word = body->WordAt(position);
    if (word.second > position) {
      return word;
    }
    const std::size_t next = body->NextCharacter(position);
    if (next == position) {
      return {position, position};
    }
    const std::pair<std::size_t, std::size_t> after = body->WordAt(next);
    return after.first <= position ? after : std::pair{position, next};
  }

  // The unit of text of the boundary's kind that holds the position.
  std::pair<std::size_t, std::size_t> Unit(std::size_t position,
                                           QAccessible::TextBoundaryType boundary) const {
    const TBodyText& text = body->Editor().Body();
    switch (boundary) {
      case QAccessible::CharBoundary:
        return {position, body->NextCharacter(position)};
      case QAccessible::WordBoundary:
        return WordHolding(position);
      case QAccessible::LineBoundary:
        return body->VisualLineAt(position);
      case QAccessible::SentenceBoundary:
      case QAccessible::ParagraphBoundary: {
        const auto paragraph = text.ParagraphAround(position);
        // A paragraph of many pieces is read a piece at a time.
        if (paragraph.second - paragraph.first > TBodyLayout::kPiece) {
          return body->PieceAround(position);
        }
        return paragraph;
      }
      case QAccessible::NoBoundary:
        return {0, text.Bytes().Size()};
    }
    return {position, position};
  }

  TBodyView* body;
};

QAccessibleInterface* BodyAccessible(const QString&, QObject* object) {
  auto* view = dynamic_cast<TBodyView*>(object);
  return view != nullptr ? new TBodyAccessible(view) : nullptr;
}

}  // namespace

void InstallBodyAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(BodyAccessible);
    return true;
  }();
  static_cast<void>(installed);
}
