// TEditAccessible: a TEdit's QLineEdit as accessible text. Reading follows the
// field; every change goes through the field as typing would, and is refused
// while the field is read-only or out of its range.

#include "toolkit/edit_accessible.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QTextBoundaryFinder>

#include <algorithm>

#include "toolkit/focus_notifier.h"

namespace {

// Holds no text of its own: each answer is computed from the QLineEdit at the time of the call, so
// nothing here can go stale. InstallEditAccessible registers a factory, Qt calls it with an
// object, and the factory wraps a matching field in this class. Qt then reaches the text and
// editing parts through interface_cast. Reading methods clamp their offsets into the text, while
// deleteText and insertText both end in replaceText, which refuses a bad range outright. The
// before, at and after queries share Unit to find their ranges.
class TEditAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit TEditAccessible(QLineEdit* field)
      : QAccessibleWidget(field, QAccessible::EditableText), edit(field) {}

  // The caller turns the void pointer back into the requested interface, so each branch must first
  // cast to exactly that base; with several bases a plain this could point at the wrong one.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    // A read-only field offers nothing to change it by.
    if (type == QAccessible::EditableTextInterface && !edit->isReadOnly()) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Value ? edit->text() : QAccessibleWidget::text(kind);
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind != QAccessible::Value) {
      QAccessibleWidget::setText(kind, text);
      return;
    }
    // QLineEdit's read-only mode stops the user, not a call to setText, so the check has to stand
    // here.
    if (!edit->isReadOnly()) {
      edit->setText(text);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = edit->isReadOnly();
    state.editable = !edit->isReadOnly();
    state.selectableText = true;
    return state;
  }

  // Reading.
  int characterCount() const override { return static_cast<int>(edit->text().size()); }
  int cursorPosition() const override { return edit->cursorPosition(); }
  void setCursorPosition(int position) override { edit->setCursorPosition(Clamped(position)); }
  int selectionCount() const override { return edit->hasSelectedText() ? 1 : 0; }
  // Start and end are set to 0 first, so a wrong index or a missing selection still leaves defined
  // values.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index == 0 && edit->hasSelectedText()) {
      *start = edit->selectionStart();
      *end = *start + static_cast<int>(edit->selectedText().size());
    }
  }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void setSelection(int index, int start, int end) override {
    if (index != 0) {
      return;
    }
    start = Clamped(start);
    end = Clamped(end);
    // QLineEdit takes a start and a length. A negative length selects backwards: start 5 and end 2
    // give -3.
    edit->setSelection(start, end - start);
  }
  void removeSelection(int index) override {
    if (index == 0) {
      edit->deselect();
    }
  }
  QString text(int start, int end) const override {
    // In a text of 5 characters, 2 to 99 becomes 2 to 5 and yields three characters; a reversed
    // range yields none.
    start = Clamped(start);
    end = Clamped(end);
    return start < end ? edit->text().mid(start, end - start) : QString();
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = Clamped(offset);
    return {};
  }
  QRect characterRect(int offset) const override {
    offset = Clamped(offset);
    const QFontMetrics metrics = edit->fontMetrics();
    const QRect contents = edit->contentsRect();
    const int x = metrics.horizontalAdvance(edit->text().left(offset));
    // The position after the last character has no glyph to measure, so it gets a width of 1.
    const int width =
        offset < characterCount() ? metrics.horizontalAdvance(edit->text().at(offset)) : 1;
    const QRect local(contents.left() + x, contents.top(), width, contents.height());
    return QRect(edit->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit->cursorPositionAt(edit->mapFromGlobal(point));
  }
  void scrollToSubstring(int, int) override {}
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    Unit(Clamped(offset), boundary, start, end);
    return text(*start, *end);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    Unit(Clamped(offset), boundary, start, end);
    if (*start == 0) {
      *start = *end = 0;
      return {};
    }
    // The unit before is the one holding the character just left of this unit's start. For words
    // in "ab cd", offset 3 gives 3 to 5, then offset 2 gives 2 to 3, the space.
    Unit(*start - 1, boundary, start, end);
    return text(*start, *end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    Unit(Clamped(offset), boundary, start, end);
    if (*end >= characterCount()) {
      *start = *end = characterCount();
      return {};
    }
    // The end is exclusive, so it is already the first offset of the following unit.
    Unit(*end, boundary, start, end);
    return text(*start, *end);
  }

  // Changing, as typing would, only while editable and only within the text.
  void deleteText(int start, int end) override { replaceText(start, end, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    // An offset equal to the length is allowed and appends; one beyond it changes nothing.
    if (edit->isReadOnly() || start < 0 || end < start || end > characterCount()) {
      return;
    }
    // An empty range only moves the caret to start, so insert adds there; otherwise insert
    // replaces the selected text.
    edit->setSelection(start, end - start);
    edit->insert(text);
  }

 private:
  int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }

  // The unit of the boundary that holds the offset; one line holds it all.
  void Unit(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const {
    const QString value = edit->text();
    const int size = static_cast<int>(value.size());
    // Every boundary other than character and word gets the whole text, so nothing lies before or
    // after it.
    if (boundary != QAccessible::CharBoundary && boundary != QAccessible::WordBoundary) {
      *start = 0;
      *end = size;
      return;
    }
    QTextBoundaryFinder finder(boundary == QAccessible::CharBoundary ? QTextBoundaryFinder::Grapheme
                                                                     : QTextBoundaryFinder::Word,
                               value);
    finder.setPosition(std::min(offset, size));
    *start = finder.isAtBoundary() ? static_cast<int>(finder.position())
                                   : static_cast<int>(finder.toPreviousBoundary());
    finder.setPosition(std::min(offset, size));
    // The finder answers -1 when it has no further boundary, as at the end of the text; the end
    // then becomes the size, and a start of -1 becomes 0.
    const qsizetype next = finder.toNextBoundary();
    *end = next < 0 ? size : static_cast<int>(next);
    *start = std::max(*start, 0);
  }

  // Borrowed, never deleted here.
  QLineEdit* edit;
};

QAccessibleInterface* EditAccessible(const QString&, QObject* object) {
  // TFocusNotifier declares no Q_OBJECT, so its Qt class name is still QLineEdit; only the
  // dynamic_cast tells a TEdit's field from another line edit. Null leaves the object to Qt's
  // other factories.
  auto* field = dynamic_cast<TFocusNotifier<QLineEdit>*>(object);
  return field != nullptr ? new TEditAccessible(field) : nullptr;
}

}  // namespace

void InstallEditAccessible() {
  // Each TEdit constructor calls this, but a static's initializer runs once, so the factory is
  // installed once.
  static const bool installed = [] {
    QAccessible::installFactory(EditAccessible);
    return true;
  }();
  static_cast<void>(installed);
}
