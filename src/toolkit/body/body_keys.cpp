// TBodyView's keys: what each command of the key table does.

#include <QClipboard>
#include <QKeyEvent>

#include "toolkit/body/body_commands.h"
#include "toolkit/body/body_view.h"
#include "toolkit/readable_text.h"

// Turns a key press into at most one command and carries it out. The key table names the command,
// Edits() sends it to RunEdit or RunMove, and those work on byte positions taken from the editor,
// mostly ending in MoveCursor or Edit. An ignored event is left for Qt to offer to the parent
// widget.
void TBodyView::keyPressEvent(QKeyEvent* event) {
  const TKeyCommand key = CommandOfKey(*event);
  if (key.command == TBodyCommand::None || (readOnly && Edits(key.command))) {
    event->ignore();
    return;
  }
  // Edits() must agree with the two switches: a command sent to the wrong one falls to its default
  // and does nothing, yet the key is still accepted.
  if (Edits(key.command)) {
    RunEdit(key.command, event->text());
  } else {
    RunMove(key);
  }
  event->accept();
}

void TBodyView::RunMove(const TKeyCommand& key) {
  const std::size_t cursor = editor.Cursor();
  const bool extend = key.extend;
  // A move by a character from a selection goes to its end on that side.
  const auto collapseOr = [&](bool toEnd, std::size_t position) {
    // With bytes 3 to 8 selected, a plain Left in left-to-right text goes to 3 and a plain Right
    // to 8, whichever end the cursor is at.
    if (editor.HasSelection() && !extend) {
      return toEnd ? editor.SelectionEnd() : editor.SelectionStart();
    }
    return position;
  };
  // Right goes on in the text where it runs left to right, back where it runs
  // right to left, as in Qt's own fields.
  const auto ahead = [&](bool right) { return right != RightToLeftAt(cursor); };
  switch (key.command) {
    case TBodyCommand::Right:
    case TBodyCommand::Left: {
      const bool on = ahead(key.command == TBodyCommand::Right);
      MoveCursor(collapseOr(on, on ? NextCharacter(cursor) : PreviousCharacter(cursor)), extend);
      break;
    }
    case TBodyCommand::WordRight:
    case TBodyCommand::WordLeft: {
      const bool on = ahead(key.command == TBodyCommand::WordRight);
      // Unlike a move by a character, this starts from the cursor even when there is a selection.
      MoveCursor(on ? NextWord(cursor) : PreviousWord(cursor), extend);
      break;
    }
    case TBodyCommand::LineDown:
    case TBodyCommand::LineUp:
      MoveCursor(LineBelow(cursor, key.command == TBodyCommand::LineDown ? 1 : -1), extend, true);
      break;
    case TBodyCommand::PageDown:
    case TBodyCommand::PageUp: {
      const int pages = key.command == TBodyCommand::PageDown ? 1 : -1;
      const int lines = PageLines();
      ScrollPage(pages);
      MoveCursor(LineBelow(cursor, pages * lines), extend, true);
      break;
    }
    case TBodyCommand::LineStart:
      MoveCursor(VisualLineAt(cursor).first, extend);
      break;
    case TBodyCommand::LineEnd:
      MoveCursor(VisualLineAt(cursor).second, extend);
      break;
    case TBodyCommand::TextStart:
      MoveCursor(0, extend);
      break;
    case TBodyCommand::TextEnd:
      MoveCursor(editor.Bytes().Size(), extend);
      break;
    case TBodyCommand::SelectAll:
      SelectAll();
      break;
    case TBodyCommand::Copy:
      Copy(QClipboard::Clipboard);
      break;
    case TBodyCommand::ZoomIn:
    case TBodyCommand::ZoomOut:
    case TBodyCommand::ZoomReset:
      ZoomByCommand(key.command);
      break;
    default:
      break;
  }
}

// Relies on keyPressEvent having turned away edits of a read-only body, as it makes no such check
// itself.
void TBodyView::RunEdit(TBodyCommand command, const QString& typed) {
  const std::size_t cursor = editor.Cursor();
  const bool selection = editor.HasSelection();
  switch (command) {
    case TBodyCommand::Cut:
      Cut();
      break;
    case TBodyCommand::Paste:
      Paste(QClipboard::Clipboard, cursor);
      break;
    case TBodyCommand::Undo:
    case TBodyCommand::Redo:
      UndoOrRedo(command == TBodyCommand::Redo);
      break;
    case TBodyCommand::EraseWordBefore:
      selection ? EraseSelection() : Edit(PreviousWord(cursor), cursor, {}, TEditKind::Whole);
      break;
    case TBodyCommand::EraseWordAfter:
      selection ? EraseSelection() : Edit(cursor, NextWord(cursor), {}, TEditKind::Whole);
      break;
    case TBodyCommand::EraseBefore:
      // Steps back one code point, not by PreviousCharacter as Left does, so an accent stored
      // after its letter is erased alone and the letter stays.
      selection ? EraseSelection()
                : Edit(editor.Body().PreviousCodePoint(cursor), cursor, {}, TEditKind::Typed);
      break;
    case TBodyCommand::EraseAfter:
      selection ? EraseSelection() : Edit(cursor, NextCharacter(cursor), {}, TEditKind::Typed);
      break;
    case TBodyCommand::NewLine:
      // With no selection both ends are the cursor, so nothing is replaced and the two bytes are
      // just inserted.
      Edit(editor.SelectionStart(), editor.SelectionEnd(), "\r\n", TEditKind::Whole);
      break;
    case TBodyCommand::Type:
      Edit(editor.SelectionStart(), editor.SelectionEnd(), BodyBytesOf(typed), TEditKind::Typed);
      break;
    default:
      break;
  }
}
