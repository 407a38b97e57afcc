#pragma once
// The keys a body control fuzz script presses, each with what it does to the
// bytes as a text field's user expects it, so that the target knows each
// key's effect without asking the control.

#include <QKeyEvent>

#include <memory>

enum class TKeyRole {
  Move,           // moves the cursor or selects, edits nothing
  LineBreak,      // the selection replaced by CR LF
  Backspace,      // the selection erased, or one code point before the cursor
  Delete,         // the selection erased, or one character after the cursor
  EraseWordBack,  // the selection erased, or back to a word's start
  EraseWordOn,    // the selection erased, or on to a word's end
  Cut,            // the selection erased, and on the clipboard
  Paste,          // the selection replaced by the clipboard's text
  Undo,
  Redo,
  Nothing,  // keys the body leaves to the window or that type no text
};

struct TKeyPress {
  std::unique_ptr<QKeyEvent> event;
  TKeyRole role = TKeyRole::Nothing;
};

// choice picks the key; for the keys that move, modifiers' bit 0 adds Shift
// and bit 1 Ctrl.
TKeyPress KeyPressOf(int choice, int modifiers);
// A key of the table by its key and modifiers, for the target's own presses.
TKeyPress ShortcutPress(Qt::Key key, Qt::KeyboardModifiers modifiers);
