// The key table, with the texts that X11 gives each key, control characters
// included, because the control must not type them.

#include "body_control_keys.h"

#include <algorithm>
#include <array>

namespace {

// One row of the key table: the key with its own modifiers, the role the model gives it and the
// text its event carries, 0 for no text.
struct TKey {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  TKeyRole role;
  // Whether the script's modifier bits may be added. Only the moving keys take them: Shift added
  // to a plain Delete would make it Shift+Delete, a cut, while the row still said Delete.
  bool takesModifiers;
  char16_t text;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// A row's place is what a script's choice refers to, so reordering or inserting rows changes the
// keys that an existing input presses. The last row is also the fallback of ShortcutPress and has
// to keep the role Nothing.
const std::array<TKey, 29> kKeys = {{
    {Qt::Key_Left, kNone, TKeyRole::Move, true, 0},
    {Qt::Key_Right, kNone, TKeyRole::Move, true, 0},
    {Qt::Key_Up, kNone, TKeyRole::Move, true, 0},
    {Qt::Key_Down, kNone, TKeyRole::Move, true, 0},
    {Qt::Key_Home, kNone, TKeyRole::Move, true, 0},
    {Qt::Key_End, kNone, TKeyRole::Move, true, 0},
    {Qt::Key_PageUp, kNone, TKeyRole::Move, true, 0},
    {Qt::Key_PageDown, kNone, TKeyRole::Move, true, 0},
    {Qt::Key_A, kCtrl, TKeyRole::Move, false, 0x01},
    {Qt::Key_Return, kNone, TKeyRole::LineBreak, false, u'\r'},
    {Qt::Key_Enter, kNone, TKeyRole::LineBreak, false, u'\r'},
    {Qt::Key_Backspace, kNone, TKeyRole::Backspace, false, 0x08},
    {Qt::Key_Delete, kNone, TKeyRole::Delete, false, 0x7F},
    {Qt::Key_Backspace, kCtrl, TKeyRole::EraseWordBack, false, 0x08},
    {Qt::Key_Delete, kCtrl, TKeyRole::EraseWordOn, false, 0x7F},
    {Qt::Key_X, kCtrl, TKeyRole::Cut, false, 0x18},
    {Qt::Key_Delete, kShift, TKeyRole::Cut, false, 0x7F},
    {Qt::Key_C, kCtrl, TKeyRole::Nothing, false, 0x03},
    {Qt::Key_Insert, kCtrl, TKeyRole::Nothing, false, 0},
    {Qt::Key_V, kCtrl, TKeyRole::Paste, false, 0x16},
    {Qt::Key_Insert, kShift, TKeyRole::Paste, false, 0},
    {Qt::Key_Z, kCtrl, TKeyRole::Undo, false, 0x1A},
    {Qt::Key_Y, kCtrl, TKeyRole::Redo, false, 0x19},
    {Qt::Key_Z, kCtrlShift, TKeyRole::Redo, false, 0x1A},
    {Qt::Key_Tab, kNone, TKeyRole::Nothing, false, u'\t'},
    {Qt::Key_Escape, kNone, TKeyRole::Nothing, false, 0x1B},
    {Qt::Key_Plus, kCtrl, TKeyRole::Nothing, false, u'+'},
    {Qt::Key_Minus, kCtrl, TKeyRole::Nothing, false, u'-'},
    {Qt::Key_0, kCtrl, TKeyRole::Nothing, false, u'0'},
}};

// The word erasures and Ctrl+Shift+Z are the platform's bindings; where the
// platform binds them to nothing, the key does nothing.
TKeyRole BoundRole(const QKeyEvent& event, TKeyRole role) {
  switch (role) {
    case TKeyRole::EraseWordBack:
      return event.matches(QKeySequence::DeleteStartOfWord) ? role : TKeyRole::Nothing;
    case TKeyRole::EraseWordOn:
      return event.matches(QKeySequence::DeleteEndOfWord) ? role : TKeyRole::Nothing;
    case TKeyRole::Redo:
      // Ctrl+Y counts as redo without asking the platform; only the other redo row, Ctrl+Shift+Z,
      // depends on the binding.
      return event.key() == Qt::Key_Y || event.matches(QKeySequence::Redo) ? role
                                                                           : TKeyRole::Nothing;
    default:
      return role;
  }
}

TKeyPress PressOf(const TKey& key, int modifiers) {
  Qt::KeyboardModifiers pressed = key.modifiers;
  // The bits are added to the row's own modifiers: 3 on the Left row gives Ctrl+Shift+Left, and on
  // the Delete row nothing.
  if (key.takesModifiers) {
    pressed |= (modifiers & 1) != 0 ? Qt::ShiftModifier : Qt::NoModifier;
    pressed |= (modifiers & 2) != 0 ? Qt::ControlModifier : Qt::NoModifier;
  }
  // A text of 0 has to become an empty string, not a string holding one NUL character.
  const QString text = key.text != 0 ? QString(QChar(key.text)) : QString();
  TKeyPress press;
  press.event = std::make_unique<QKeyEvent>(QEvent::KeyPress, key.key, pressed, text);
  // The event comes first, because BoundRole matches the finished key and modifiers against the
  // platform's bindings.
  press.role = BoundRole(*press.event, key.role);
  return press;
}

}  // namespace

TKeyPress KeyPressOf(int choice, int modifiers) {
  // The remainder keeps any choice inside the table: with 29 rows, choice 30 picks row 1, Right.
  return PressOf(kKeys[static_cast<std::size_t>(choice) % kKeys.size()], modifiers);
}

TKeyPress ShortcutPress(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // Modifiers must match exactly, which keeps Ctrl+Z, an undo, apart from Ctrl+Shift+Z.
  const auto found = std::find_if(kKeys.begin(), kKeys.end(), [&](const TKey& entry) {
    return entry.key == key && entry.modifiers == modifiers;
  });
  // A pair that is not in the table becomes the last row, Ctrl+0, which edits nothing.
  return PressOf(found != kKeys.end() ? *found : kKeys.back(), 0);
}
