#pragma once
// The body's keys as commands: which key does what in the body, apart from
// how it is done. The platform's own bindings come first, as every text field
// of the desktop takes them, then the few that some platforms leave out.

#include <QKeyEvent>

enum class TBodyCommand {
  None,
  // Moves; with Shift they extend the selection.
  Right,
  Left,
  WordRight,
  WordLeft,
  LineDown,
  LineUp,
  PageDown,
  PageUp,
  LineStart,
  LineEnd,
  TextStart,
  TextEnd,
  SelectAll,
  // Also in a read-only body.
  Copy,
  ZoomIn,
  ZoomOut,
  ZoomReset,
  // Edits.
  Cut,
  Paste,
  Undo,
  Redo,
  EraseWordBefore,
  EraseWordAfter,
  EraseBefore,
  EraseAfter,
  NewLine,
  Type,
};

struct TKeyCommand {
  TBodyCommand command = TBodyCommand::None;
  // Whether a move extends the selection.
  bool extend = false;
};

TKeyCommand CommandOfKey(const QKeyEvent& event);
// Whether a command changes the text, which a read-only body does not take.
bool Edits(TBodyCommand command);
