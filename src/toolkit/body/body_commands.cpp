// The key table: the platform's standard keys in the order they are asked,
// the keys of our own after them, and typing last.

#include "toolkit/body/body_commands.h"

#include <QKeySequence>

#include <algorithm>
#include <array>

namespace {

using Key = QKeySequence;

// CommandOfKey tests key with QKeyEvent::matches, so one row covers every sequence the platform
// binds to it, or none where it binds nothing.
struct TStandardKey {
  Key::StandardKey key;
  TBodyCommand command;
  // Copied unchanged into the result. It is true only for moves that select; SelectAll is a
  // command of its own and leaves it false.
  bool extend;
};

// Searched from the top, and the first match wins, so the upper row decides where a platform binds
// one sequence to two of these keys.
constexpr std::array kStandardKeys = {
    TStandardKey{Key::MoveToNextChar, TBodyCommand::Right, false},
    TStandardKey{Key::SelectNextChar, TBodyCommand::Right, true},
    TStandardKey{Key::MoveToPreviousChar, TBodyCommand::Left, false},
    TStandardKey{Key::SelectPreviousChar, TBodyCommand::Left, true},
    TStandardKey{Key::MoveToNextWord, TBodyCommand::WordRight, false},
    TStandardKey{Key::SelectNextWord, TBodyCommand::WordRight, true},
    TStandardKey{Key::MoveToPreviousWord, TBodyCommand::WordLeft, false},
    TStandardKey{Key::SelectPreviousWord, TBodyCommand::WordLeft, true},
    TStandardKey{Key::MoveToNextLine, TBodyCommand::LineDown, false},
    TStandardKey{Key::SelectNextLine, TBodyCommand::LineDown, true},
    TStandardKey{Key::MoveToPreviousLine, TBodyCommand::LineUp, false},
    TStandardKey{Key::SelectPreviousLine, TBodyCommand::LineUp, true},
    TStandardKey{Key::MoveToNextPage, TBodyCommand::PageDown, false},
    TStandardKey{Key::SelectNextPage, TBodyCommand::PageDown, true},
    TStandardKey{Key::MoveToPreviousPage, TBodyCommand::PageUp, false},
    TStandardKey{Key::SelectPreviousPage, TBodyCommand::PageUp, true},
    TStandardKey{Key::MoveToStartOfLine, TBodyCommand::LineStart, false},
    TStandardKey{Key::SelectStartOfLine, TBodyCommand::LineStart, true},
    TStandardKey{Key::MoveToEndOfLine, TBodyCommand::LineEnd, false},
    TStandardKey{Key::SelectEndOfLine, TBodyCommand::LineEnd, true},
    TStandardKey{Key::MoveToStartOfDocument, TBodyCommand::TextStart, false},
    TStandardKey{Key::SelectStartOfDocument, TBodyCommand::TextStart, true},
    TStandardKey{Key::MoveToEndOfDocument, TBodyCommand::TextEnd, false},
    TStandardKey{Key::SelectEndOfDocument, TBodyCommand::TextEnd, true},
    TStandardKey{Key::SelectAll, TBodyCommand::SelectAll, false},
    TStandardKey{Key::Copy, TBodyCommand::Copy, false},
    TStandardKey{Key::ZoomIn, TBodyCommand::ZoomIn, false},
    TStandardKey{Key::ZoomOut, TBodyCommand::ZoomOut, false},
    TStandardKey{Key::Cut, TBodyCommand::Cut, false},
    TStandardKey{Key::Paste, TBodyCommand::Paste, false},
    TStandardKey{Key::Undo, TBodyCommand::Undo, false},
    TStandardKey{Key::Redo, TBodyCommand::Redo, false},
    TStandardKey{Key::DeleteStartOfWord, TBodyCommand::EraseWordBefore, false},
    TStandardKey{Key::DeleteEndOfWord, TBodyCommand::EraseWordAfter, false},
};

// Keys that some platforms bind to nothing: the old clipboard keys of IBM's
// CUA, Ctrl+Y for redo, and zoom keys where Plus takes a Shift.
struct TOwnKey {
  // Must equal the event's modifiers once Matches has masked some out. A row with anyShift must
  // not name Shift here: the mask removes it from the event, so the row could never match.
  Qt::KeyboardModifiers modifiers;
  int key;
  TBodyCommand command;
  // Whether Shift may be held as well, as the Plus key needs it.
  bool anyShift;
};

// Extend is false for all of these, so a move that selects cannot be added here without changing
// CommandOfKey.
const std::array kOwnKeys = {
    TOwnKey{Qt::ControlModifier, Qt::Key_Insert, TBodyCommand::Copy, false},
    TOwnKey{Qt::ControlModifier, Qt::Key_Plus, TBodyCommand::ZoomIn, true},
    TOwnKey{Qt::ControlModifier, Qt::Key_Equal, TBodyCommand::ZoomIn, true},
    TOwnKey{Qt::ControlModifier, Qt::Key_Minus, TBodyCommand::ZoomOut, true},
    TOwnKey{Qt::ControlModifier, Qt::Key_0, TBodyCommand::ZoomReset, true},
    TOwnKey{Qt::ShiftModifier, Qt::Key_Delete, TBodyCommand::Cut, false},
    TOwnKey{Qt::ShiftModifier, Qt::Key_Insert, TBodyCommand::Paste, false},
    TOwnKey{Qt::ControlModifier, Qt::Key_Y, TBodyCommand::Redo, false},
};

bool Matches(const QKeyEvent& event, const TOwnKey& own) {
  Qt::KeyboardModifiers ignored = Qt::KeypadModifier;
  if (own.anyShift) {
    ignored |= Qt::ShiftModifier;
  }
  // Ctrl+Shift+Plus is reduced to Ctrl and matches its zoom row, from the keypad too;
  // Ctrl+Shift+Insert keeps its Shift, which the copy row does not allow, and fails.
  return event.key() == own.key && (event.modifiers() & ~ignored) == own.modifiers;
}

// Text a key types: no control characters, and no Ctrl without Alt (AltGr).
bool IsTyping(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.isEmpty()) {
    return false;
  }
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  if (modifiers & Qt::ControlModifier && !(modifiers & Qt::AltModifier)) {
    return false;
  }
  // One control character rejects the whole text, so Tab and Escape, whose text is such a
  // character, type nothing.
  return std::none_of(text.begin(), text.end(),
                      [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The keys that the standard ones leave to the field: Backspace with any
// modifier but Ctrl, Delete, Return and Enter.
TBodyCommand PlainEditOf(const QKeyEvent& event) {
  // Ctrl+Backspace belongs to the DeleteStartOfWord row. Where the platform does not bind it so,
  // it falls through to IsTyping, which refuses it for its Ctrl.
  if (event.key() == Qt::Key_Backspace && !(event.modifiers() & Qt::ControlModifier)) {
    return TBodyCommand::EraseBefore;
  }
  if (event.matches(Key::Delete)) {
    return TBodyCommand::EraseAfter;
  }
  // The text of these keys is a control character, which IsTyping would refuse. Modifiers are not
  // looked at, so Shift+Return breaks the line as well.
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
    return TBodyCommand::NewLine;
  }
  return IsTyping(event) ? TBodyCommand::Type : TBodyCommand::None;
}

}  // namespace

// The order of the three steps matters. PlainEditOf takes Backspace with Alt or Shift, so asked
// earlier it would hide a platform's binding such as Alt+Backspace for undo. A key that nobody
// claims comes back as None, without extend.
TKeyCommand CommandOfKey(const QKeyEvent& event) {
  for (const TStandardKey& standard : kStandardKeys) {
    if (event.matches(standard.key)) {
      return {standard.command, standard.extend};
    }
  }
  for (const TOwnKey& own : kOwnKeys) {
    if (Matches(event, own)) {
      return {own.command, false};
    }
  }
  return {PlainEditOf(event), false};
}

// Rests on the order of the enumerators: Cut must stay the first edit, and a new command that
// changes the text must go after it, any other before it. ZoomReset, just before Cut, gives false;
// Undo gives true.
bool Edits(TBodyCommand command) {
  return command >= TBodyCommand::Cut;
}
