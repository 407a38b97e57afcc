// The driver's input method and screen reader. An input method commits text
// over the selection, shows a preedit with its own cursor and formats (their
// ranges may be wrong), and may replace text around the cursor. A screen
// reader edits through the editable text interface at character offsets in
// and out of range, selects, moves the cursor and reads by every boundary;
// it keeps the interface it was given, so it may still try to edit after the
// control became read-only, which must change nothing.

#include <QAccessible>
#include <QInputMethodEvent>
#include <QTextCharFormat>

#include <array>
#include <climits>

#include "body_control_driver.h"
#include "body_control_model.h"
#include "fuzz_check.h"
#include "toolkit/body/body_view.h"

namespace {

// Offsets near the ends of int as well, where a sum would overflow.
int OffsetOf(int value) {
  if (value == SHRT_MAX) {
    return INT_MAX;
  }
  if (value == SHRT_MIN) {
    return INT_MIN;
  }
  return value;
}

enum class TCall { Insert, Delete, Replace, Select, Cursor, Read, Scroll, Unselect };
constexpr int kCalls = 8;

constexpr std::array<QAccessible::TextBoundaryType, 6> kBoundaries = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary,
};

}  // namespace

TExpected TControlDriver::InputMethod(const TStep& step) {
  const QString text = QString::fromStdU16String(step.text);
  const bool commits = (step.choice & 1) != 0;
  const bool composes = (step.choice & 2) != 0;
  const bool replaces = (step.choice & 4) != 0 && (step.first != 0 || step.second > 0);
  QList<QInputMethodEvent::Attribute> attributes;
  if (composes) {
    attributes.append({QInputMethodEvent::Cursor, step.third, 1});
    QTextCharFormat format;
    format.setFontUnderline(true);
    attributes.append({QInputMethodEvent::TextFormat, step.first, step.second, format});
  }
  QInputMethodEvent event(composes ? text : QString(), attributes);
  if (commits || replaces) {
    event.setCommitString(commits ? text : QString(), replaces ? step.first : 0,
                          replaces ? step.second : 0);
  }
  TExpected expected;
  const TBodyEditor& editor = view->Editor();
  if (view->IsReadOnly()) {
    expected = {};
  } else if (replaces) {
    // What surrounds the cursor is the input method's reading of the text.
    expected = Touching(TEffect::Within, 0, editor.Bytes().Size());
  } else if (commits && !text.isEmpty()) {
    expected = ReplaceSelection(ModelBytesOf(step.text), THistory::Other);
  } else if (composes && !text.isEmpty() && editor.HasSelection()) {
    expected = ReplaceSelection({}, THistory::Other);
  }
  Send(view, event);
  return expected;
}

TExpected TControlDriver::Accessible(const TStep& step) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
  FuzzCheck(accessible != nullptr, "the control has an accessible interface");
  QAccessibleEditableTextInterface* offered = accessible->editableTextInterface();
  FuzzCheck((offered == nullptr) == view->IsReadOnly(),
            "a screen reader may edit the control exactly when it is not read-only");
  auto* editable = dynamic_cast<QAccessibleEditableTextInterface*>(accessible);
  QAccessibleTextInterface* text = accessible->textInterface();
  FuzzCheck(editable != nullptr && text != nullptr, "the control's text is accessible");
  const std::string bytes = view->Editor().Bytes().Text();
  const int first = OffsetOf(step.first);
  const int second = OffsetOf(step.second);
  const std::size_t from = ModelPosition(bytes, first);
  const std::size_t to = ModelPosition(bytes, second);
  const QString inserted = QString::fromStdU16String(step.text);
  // An edit at an offset past either end of the text changes nothing.
  const int count = text->characterCount();
  const bool inText = first >= 0 && first <= count && second >= 0 && second <= count;
  const bool firstInText = first >= 0 && first <= count;
  const bool writable = !view->IsReadOnly();
  TExpected expected;
  switch (static_cast<TCall>(step.choice % kCalls)) {
    case TCall::Insert:
      expected = writable && firstInText ? Replaced(bytes, from, from, ModelBytesOf(step.text))
                                         : TExpected{};
      editable->insertText(first, inserted);
      break;
    case TCall::Delete:
      expected = writable && inText ? Replaced(bytes, std::min(from, to), std::max(from, to), {})
                                    : TExpected{};
      editable->deleteText(first, second);
      break;
    case TCall::Replace:
      expected = writable && inText ? Replaced(bytes, std::min(from, to), std::max(from, to),
                                               ModelBytesOf(step.text))
                                    : TExpected{};
      editable->replaceText(first, second, inserted);
      break;
    case TCall::Select:
      expected = Placing(to, from);
      text->setSelection(0, first, second);
      break;
    case TCall::Cursor:
      expected = Placing(from, from);
      text->setCursorPosition(first);
      break;
    case TCall::Read:
      return AccessibleRead(step);
    case TCall::Scroll:
      expected = Placing(from, from);
      text->scrollToSubstring(first, second);
      break;
    case TCall::Unselect:
      expected = Placing(view->Editor().Cursor(), view->Editor().Cursor());
      text->removeSelection(0);
      break;
  }
  if (expected.effect == TEffect::Exact) {
    history = THistory::OwnStep;
  }
  return expected;
}

// Reads change nothing, and every unit they name lies in the text.
TExpected TControlDriver::AccessibleRead(const TStep& step) {
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(view)->textInterface();
  const int offset = OffsetOf(step.first);
  const QAccessible::TextBoundaryType boundary =
      kBoundaries[static_cast<std::size_t>(step.second & 0xFF) % kBoundaries.size()];
  const int count = text->characterCount();
  int unitStart = -1;
  int unitEnd = -1;
  switch ((step.second >> 8 & 0xFF) % 4) {
    case 0:
      text->textAtOffset(offset, boundary, &unitStart, &unitEnd);
      break;
    case 1:
      text->textBeforeOffset(offset, boundary, &unitStart, &unitEnd);
      break;
    case 2:
      text->textAfterOffset(offset, boundary, &unitStart, &unitEnd);
      break;
    default:
      text->offsetAtPoint(text->characterRect(offset).center());
      unitStart = unitEnd = 0;
      break;
  }
  FuzzCheck(0 <= unitStart && unitStart <= unitEnd && unitEnd <= count,
            "a screen reader's unit of text lies in the text");
  return {};
}
