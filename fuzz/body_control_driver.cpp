// The driver's set-up, its loop of one step and its checks, the keyboard
// and the clipboard. Events go to the control synchronously, as the
// application would deliver them, so a step's effect is complete when its
// send returns.

#include "body_control_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

#include "body_control_model.h"
#include "body_control_trace.h"
#include "fuzz_check.h"
#include "text/body_encoding.h"
#include "toolkit/body/body_view.h"

namespace {

const TBodyEncoding& Utf8Encoding() {
  static const TCodePage utf8("UTF-8");
  static const TBodyEncoding encoding(utf8);
  return encoding;
}

// A room of pixels, from a sliver to more than the window shows.
constexpr int kLeastSide = 8;
constexpr int kPixelsPerStep = 2;
// Each step makes at most one step of the history; the ends loop no longer.
constexpr std::size_t kMostHistory = 2 * kMostSteps + 4;

}  // namespace

TControlDriver::TControlDriver(QWidget& window, const TControlScript& script)
    : view(new TBodyView(&window)) {
  QGuiApplication::clipboard()->clear();
  view->resize(kLeastSide + kPixelsPerStep * script.width,
               kLeastSide + kPixelsPerStep * script.height);
  view->SetWordWrap(script.wordWrap);
  view->SetReadOnly(script.readOnly);
  view->show();
  view->setFocus();
  view->SetText(Utf8Encoding().Decoded(script.body));
  start = view->Editor().Bytes().Text();
  FuzzCheck(Utf8Encoding().Encoded(start) == script.body,
            "the control holds the body's bytes, whatever they are");
  TraceState("start", State());
  CheckStep(start, {}, State());
}

TControlDriver::~TControlDriver() {
  // Whatever the steps left to draw is drawn before the control goes.
  QApplication::processEvents();
  delete view;
}

TControlState TControlDriver::State() const {
  const TBodyEditor& editor = view->Editor();
  return {editor.Bytes().Text(), editor.Cursor(), editor.Anchor()};
}

std::uint64_t TControlDriver::Tick(std::uint64_t milliseconds) {
  clock += milliseconds;
  return clock;
}

void TControlDriver::Send(QWidget* receiver, QEvent& event) {
  QApplication::sendEvent(receiver, &event);
}

void TControlDriver::Run(const TStep& step) {
  TraceStep(step);
  Checked([&] { return Perform(step); });
}

void TControlDriver::Checked(const std::function<TExpected()>& perform) {
  const std::string before = view->Editor().Bytes().Text();
  history = THistory::Other;
  // Steps far apart in time, so that no two clicks of two steps make a double click.
  Tick(10000);
  const bool readOnly = view->IsReadOnly();
  const TExpected expected = perform();
  TraceState("after", State());
  if (expected.effect == TEffect::Exact) {
    TraceState("model", {expected.text, expected.cursor.value_or(0), expected.anchor.value_or(0)});
  }
  if (readOnly) {
    FuzzCheck(view->Editor().Bytes().Text() == before, "a read-only control's bytes never change");
  }
  CheckStep(before, expected, State());
  Remember(history, before, expected.effect);
}

// Only an edit that is a step of its own, or an undo or redo, says what the
// next undo or redo gives back; any other edit may have joined a step or
// made one whose effect the model does not know.
void TControlDriver::Remember(THistory kind, const std::string& before, TEffect effect) {
  switch (kind) {
    case THistory::OwnStep:
    case THistory::Redo:
      giveBack = TReturn{.redo = false, .bytes = before};
      return;
    case THistory::Undo:
      giveBack = TReturn{.redo = true, .bytes = before};
      return;
    case THistory::Other:
      if (effect != TEffect::Unchanged) {
        giveBack.reset();
      }
      return;
  }
}

TExpected TControlDriver::Perform(const TStep& step) {
  switch (step.kind) {
    case TStepKind::Type:
      return Type(step);
    case TStepKind::Key:
      return Key(step);
    case TStepKind::Mouse:
      return Mouse(step);
    case TStepKind::Wheel:
      return Wheel(step);
    case TStepKind::Resize:
      return Resize(step);
    case TStepKind::Paste:
      return Paste(step);
    case TStepKind::Switch:
      return Switch(step);
    case TStepKind::InputMethod:
      return InputMethod(step);
    case TStepKind::Accessible:
      return Accessible(step);
    case TStepKind::Paint:
      view->viewport()->repaint();
      return {};
  }
  return {};
}

TExpected TControlDriver::ReplaceSelection(const std::string& bytes, THistory kind) {
  const TBodyEditor& editor = view->Editor();
  if (view->IsReadOnly()) {
    return {};
  }
  TExpected expected =
      Replaced(editor.Bytes().Text(), editor.SelectionStart(), editor.SelectionEnd(), bytes);
  // An edit that changes nothing is no step of the history.
  if (expected.effect == TEffect::Exact) {
    history = kind;
  }
  return expected;
}

// With a selection a key erases it; without, what effect says of [from, to).
TExpected TControlDriver::EraseOrSelection(std::size_t from, std::size_t to, TEffect effect) {
  const TBodyEditor& editor = view->Editor();
  if (view->IsReadOnly()) {
    return {};
  }
  if (editor.HasSelection()) {
    return ReplaceSelection({}, THistory::OwnStep);
  }
  return Touching(effect, from, to);
}

TExpected TControlDriver::Type(const TStep& step) {
  const std::u16string_view character = TypedCharacter(step.choice);
  const QString text = QString::fromStdU16String(std::u16string(character));
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  if ((step.modifiers & 1) != 0) {
    modifiers |= Qt::ShiftModifier;
  }
  // AltGr: Ctrl and Alt together still type.
  if ((step.modifiers & 2) != 0) {
    modifiers |= Qt::ControlModifier | Qt::AltModifier;
  }
  const int key = text.size() == 1 && text[0].isLetter() && text[0].unicode() < 0x80
                      ? static_cast<int>(text[0].toUpper().unicode())
                      : static_cast<int>(Qt::Key_unknown);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  const TExpected expected = ReplaceSelection(ModelBytesOf(character), THistory::Other);
  Send(view, press);
  return expected;
}

TExpected TControlDriver::Key(const TStep& step) {
  return Press(KeyPressOf(step.choice, step.modifiers));
}

TExpected TControlDriver::Press(TKeyPress press) {
  const TBodyEditor& editor = view->Editor();
  const std::string bytes = editor.Bytes().Text();
  const std::size_t cursor = editor.Cursor();
  TExpected expected;
  switch (press.role) {
    case TKeyRole::Move:
    case TKeyRole::Nothing:
      break;
    case TKeyRole::LineBreak:
      expected = ReplaceSelection("\r\n", THistory::OwnStep);
      break;
    case TKeyRole::Backspace:
      expected = view->IsReadOnly() || editor.HasSelection()
                     ? EraseOrSelection(0, 0, TEffect::Unchanged)
                     : Replaced(bytes, ModelPreviousCodePoint(bytes, cursor), cursor, {});
      break;
    case TKeyRole::Delete:
    case TKeyRole::EraseWordOn:
      expected = EraseOrSelection(cursor, bytes.size(), TEffect::ErasedAfter);
      break;
    case TKeyRole::EraseWordBack:
      expected = EraseOrSelection(0, cursor, TEffect::ErasedBefore);
      break;
    case TKeyRole::Cut:
      expected = editor.HasSelection() ? EraseOrSelection(0, 0, TEffect::Unchanged) : TExpected{};
      break;
    case TKeyRole::Paste: {
      const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
      if (offered != nullptr && offered->hasText()) {
        expected =
            ReplaceSelection(ModelBytesOf(offered->text().toStdU16String()), THistory::OwnStep);
      }
      break;
    }
    case TKeyRole::Undo:
    case TKeyRole::Redo:
      expected = UndoOrRedo(press.role == TKeyRole::Redo);
      break;
  }
  // Word erasures are steps of their own; the model knows their ends only.
  if (press.role == TKeyRole::EraseWordBack || press.role == TKeyRole::EraseWordOn) {
    history = THistory::Other;
  }
  Send(view, *press.event);
  return expected;
}

TExpected TControlDriver::UndoOrRedo(bool redo) {
  const TBodyEditor& editor = view->Editor();
  if (view->IsReadOnly() || !(redo ? editor.CanRedo() : editor.CanUndo())) {
    return {};
  }
  history = redo ? THistory::Redo : THistory::Undo;
  if (giveBack && giveBack->redo == redo) {
    return Giving(giveBack->bytes);
  }
  return Touching(TEffect::Within, 0, editor.Bytes().Size());
}

TExpected TControlDriver::Paste(const TStep& step) {
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(step.text));
  return Press(ShortcutPress(Qt::Key_V, Qt::ControlModifier));
}

TExpected TControlDriver::Switch(const TStep& step) {
  switch (step.choice % 4) {
    case 0:
      view->SetReadOnly(true);
      break;
    case 1:
      view->SetReadOnly(false);
      break;
    case 2:
      view->SetWordWrap(true);
      break;
    default:
      view->SetWordWrap(false);
      break;
  }
  return {};
}

TExpected TControlDriver::Resize(const TStep& step) {
  view->resize(kLeastSide + kPixelsPerStep * step.first, kLeastSide + kPixelsPerStep * step.second);
  return {};
}

void TControlDriver::Finish() {
  view->SetReadOnly(false);
  // What the script itself undid is made again first, so that the last bytes
  // are those of every step.
  RedoAll();
  const std::string last = view->Editor().Bytes().Text();
  for (std::size_t undo = 0; undo < kMostHistory && view->Editor().CanUndo(); ++undo) {
    Checked([&] { return Press(ShortcutPress(Qt::Key_Z, Qt::ControlModifier)); });
  }
  FuzzCheck(view->Editor().Bytes().Text() == start, "undoing every step gives back the start");
  RedoAll();
  FuzzCheck(view->Editor().Bytes().Text() == last, "redoing every step gives back the last bytes");
}

void TControlDriver::RedoAll() {
  for (std::size_t redo = 0; redo < kMostHistory && view->Editor().CanRedo(); ++redo) {
    Checked([&] { return Press(ShortcutPress(Qt::Key_Y, Qt::ControlModifier)); });
  }
}
