// TBodyView's one edit path. Every change of the text, whoever asks for it
// (a key, a paste, a drop, an input method, a screen reader, undo and redo,
// the program's new text or its text put before the body), is applied by
// Change, which then follows it with everything a change must bring, once
// each: the layouts, the view's place and the scroll range, the repaint, the
// screen reader's report, the caret, the selection and the change's notice.

#include <QAccessible>
#include <QGuiApplication>
#include <QInputMethod>

#include <algorithm>
#include <tuple>
#include <utility>
#include <variant>

#include "toolkit/body/body_view.h"
#include "toolkit/readable_text.h"

void TBodyView::SetText(std::string utf8) {
  Change(TNewText{std::move(utf8)});
}

void TBodyView::Prepend(std::string_view utf8) {
  Change(TTextBefore{utf8});
}

void TBodyView::Edit(std::size_t from, std::size_t to, std::string_view bytes, TEditKind kind) {
  if (readOnly) {
    return;
  }
  // The layouts and the reports must see the range that the editor replaces.
  std::tie(from, to) = editor.ClampedRange(from, to);
  if (from == to && bytes.empty()) {
    return;
  }
  Change(TReplacement{from, to, bytes, kind});
}

void TBodyView::UndoOrRedo(bool redo) {
  Change(TUndoStep{redo});
}

void TBodyView::EraseSelection() {
  Edit(editor.SelectionStart(), editor.SelectionEnd(), {}, TEditKind::Whole);
}

// A screen reader may name the range from either end.
void TBodyView::ReplaceRange(std::size_t from, std::size_t to, const QString& text) {
  Edit(std::min(from, to), std::max(from, to), BodyBytesOf(text), TEditKind::Whole);
}

void TBodyView::Change(TChangeRequest request) {
  const auto* replacement = std::get_if<TReplacement>(&request);
  // Undo and a new text do not say which bytes they change until they have.
  bool takesOffered = false;
  if (replacement != nullptr) {
    takesOffered =
        FollowPrimarySelection(replacement->from, replacement->to, replacement->bytes.size());
  } else if (const auto* before = std::get_if<TTextBefore>(&request)) {
    FollowPrimarySelection(0, 0, before->bytes.size());
  } else {
    KeepPrimarySelection();
    HoldPrimarySelection();
  }
  // An input method's commit is typed while it composes, and ends nothing.
  if (!composing) {
    EndComposition();
  }
  const bool reported = QAccessible::isActive();
  // A replacement in place repaints no more than the stretch it is in; it is
  // looked at before the bytes change.
  TEditedPlace before;
  if (replacement != nullptr) {
    before = EditedPlace(replacement->from);
  }
  const QString removedText = reported && replacement != nullptr
                                  ? ReadableRange(replacement->from, replacement->to)
                                  : QString();
  std::optional<TApplied> applied =
      std::visit([&](auto& change) { return Apply(change, reported); }, request);
  if (!applied) {
    return;
  }
  if (takesOffered) {
    HoldPrimarySelection(applied->from, applied->removedBytes);
  }
  if (replacement != nullptr) {
    applied->removedText = removedText;
  }
  const bool wholeText = std::holds_alternative<TNewText>(request);
  if (wholeText) {
    layout.Clear();
  } else {
    layout.Edited(applied->from, applied->from + applied->removed, applied->inserted);
  }
  if (wholeText || std::holds_alternative<TTextBefore>(request)) {
    view.ToStart();
  }
  TextChanged(*applied);
  if (replacement != nullptr) {
    UpdateEdited(before, applied->from, applied->removed, applied->inserted);
  } else {
    viewport()->update();
  }
  SelectionChanged();
}

std::optional<TBodyView::TApplied> TBodyView::Apply(TNewText& change, bool) {
  const std::size_t removed = editor.Bytes().Size();
  editor.Reset(std::move(change.bytes));
  return TApplied{0, removed, editor.Bytes().Size(), {}, {}, {}};
}

std::optional<TBodyView::TApplied> TBodyView::Apply(TTextBefore& change, bool) {
  editor.Prepend(change.bytes);
  return TApplied{0, 0, change.bytes.size(), {}, {}, {}};
}

std::optional<TBodyView::TApplied> TBodyView::Apply(TReplacement& change, bool reported) {
  std::optional<TSharedBytes> removed =
      editor.Replace(change.from, change.to, change.bytes, change.kind);
  if (!removed) {
    return std::nullopt;
  }
  return TApplied{change.from,
                  change.to - change.from,
                  change.bytes.size(),
                  {},
                  reported ? ReadableText(change.bytes) : QString(),
                  std::move(*removed)};
}

std::optional<TBodyView::TApplied> TBodyView::Apply(TUndoStep& change, bool reported) {
  if (!(change.redo ? editor.Redo() : editor.Undo())) {
    return std::nullopt;
  }
  const TChange& step = editor.LastApplied();
  return TApplied{step.position,
                  step.removed.size(),
                  step.inserted.size(),
                  reported ? ReadableText(step.removed.View()) : QString(),
                  reported ? ReadableText(step.inserted.View()) : QString(),
                  {}};
}

// The view's top moves with the text it shows, and the cursor stays in view.
void TBodyView::TextChanged(const TApplied& change) {
  column = -1;
  view.Edited(change.from, change.removed, change.inserted);
  EnsureCursorVisible();
  UpdateScrollRange();
  RestartBlink();
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent update(this,
                                      static_cast<int>(editor.Body().CharacterOf(change.from)),
                                      change.removedText, change.insertedText);
    QAccessible::updateAccessibility(&update);
  }
  if (onChange) {
    onChange();
  }
}

// The stretch an edit at from is in, and the piece after it, which moves its
// bounds with an edit before it only where the grid cuts it: both must stay
// as they were for the lines below to.
TBodyView::TEditedPlace TBodyView::EditedPlace(std::size_t from) {
  TEditedPlace place;
  place.stretch = layout.StretchAt(from);
  place.following = place.stretch;
  place.hasFollowing = !place.stretch.paragraphEnd && layout.Next(place.following);
  place.area = StretchArea(from);
  place.top = view.TopPosition();
  place.shift = view.TopShift();
  if (place.area) {
    place.lineStarts = ShownLineStarts(layout.At(place.stretch), *place.area);
  }
  return place;
}

// Where the lines of a stretch start that its area holds, and the line after.
std::vector<std::size_t> TBodyView::ShownLineStarts(const TStretchLayout& laid,
                                                    const QRectF& area) {
  std::vector<std::size_t> starts;
  for (int line = 0; laid.HasLine(line); ++line) {
    starts.push_back(laid.LineStart(line));
    if (laid.LineTop(line) >= area.height()) {
      break;
    }
  }
  return starts;
}

// An edit in place that kept its stretch's height repaints the screen lines
// of that stretch whose text it changed, as typing does most of the time; one
// that moved the lines below it repaints from there down, and one above the
// view or after a scroll everything.
void TBodyView::UpdateEdited(TEditedPlace before, std::size_t from, std::size_t removed,
                             std::size_t inserted) {
  // Only an edit inside one stretch that stays one stretch may keep the lines
  // below; sizes wrap as the bounds move by the difference.
  const std::size_t moved = inserted - removed;
  bool inPlace = from + removed <= before.stretch.end && before.top == view.TopPosition() &&
                 before.shift == view.TopShift();
  if (inPlace) {
    before.stretch.end += moved;
    before.following.start += moved;
    before.following.end += moved;
    inPlace =
        layout.StretchAt(from) == before.stretch &&
        (!before.hasFollowing || layout.StretchAt(before.following.start) == before.following);
  }
  const std::optional<QRectF> after = StretchArea(from);
  const qreal height = viewport()->height();
  if (!after || !before.area || after->top() != before.area->top() || after->top() > height) {
    viewport()->update();
    return;
  }
  if (inPlace && after->height() == before.area->height()) {
    const QRectF changed = ChangedLines(before, *after, from, removed, inserted);
    viewport()->update(changed.toAlignedRect().adjusted(0, -1, 0, 1));
    return;
  }
  viewport()->update(
      QRectF(0, std::max<qreal>(after->top(), 0), viewport()->width(), height).toAlignedRect());
}

// A screen line shows the text from its start to the next line's. The lines
// around the edit whose start and whose next line's start are where they were,
// moved with the text, show what they showed: typing in a long paragraph
// changes a line or two, as a word moves on to the next line or back.
QRectF TBodyView::ChangedLines(const TEditedPlace& before, const QRectF& area, std::size_t from,
                               std::size_t removed, std::size_t inserted) {
  const TStretchLayout& laid = layout.At(layout.StretchAt(from));
  const std::vector<std::size_t> starts = ShownLineStarts(laid, area);
  const int count = static_cast<int>(starts.size());
  if (count == 0 || starts.size() != before.lineStarts.size()) {
    return area;
  }
  const auto moved = [&](int line) {
    const std::size_t start = before.lineStarts[static_cast<std::size_t>(line)];
    return start <= from ? start : start + inserted - removed;
  };
  const auto startMoved = [&](int line) {
    return line < count && starts[static_cast<std::size_t>(line)] != moved(line);
  };
  const auto changed = [&](int line) { return startMoved(line) || startMoved(line + 1); };
  int first = laid.LineOf(from);
  int last = std::max(first, laid.LineOf(from + inserted));
  for (int line = 0; line < first; ++line) {
    if (changed(line)) {
      first = line;
      break;
    }
  }
  for (int line = count - 1; line > last; --line) {
    if (changed(line)) {
      last = line;
      break;
    }
  }
  const qreal top = laid.LineTop(first);
  const qreal bottom = laid.LineTop(last) + laid.LineHeight(last);
  return {area.left(), area.top() + top, area.width(), bottom - top};
}

// Text being composed ends before anything else moves the cursor or changes
// the text, so that it never stays drawn where the cursor left. The input
// method drops it: committing it here would edit the text under the edit
// being made.
void TBodyView::EndComposition() {
  if (preedit.isEmpty()) {
    return;
  }
  preedit.clear();
  layout.SetPreedit(editor.Cursor(), {}, {});
  viewport()->update();
  QGuiApplication::inputMethod()->reset();
}
