// TBodyView's context menu: the edits a text field offers, in the window's
// words, each enabled where it would do something, and none of the edits in a
// read-only body.

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "toolkit/body/body_view.h"
#include "toolkit/qt_text.h"

QMenu* TBodyView::ContextMenu() {
  auto* menu = new QMenu(this);
  // The menu is shown without waiting for it, so it has to delete itself; otherwise each one would
  // stay a child of the view until the view goes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const auto add = [&](const std::u16string& words, QKeySequence::StandardKey key, bool enabled,
                       auto handler) {
    QAction* action = menu->addAction(ToQString(words), this, handler);
    action->setShortcut(key);
    action->setEnabled(enabled);
  };
  // Read once, while the menu is built; Cut and Copy check for a selection again when chosen.
  const bool selection = editor.HasSelection();
  if (!readOnly) {
    add(editWords.undo, QKeySequence::Undo, editor.CanUndo(), [this] { UndoOrRedo(false); });
    add(editWords.redo, QKeySequence::Redo, editor.CanRedo(), [this] { UndoOrRedo(true); });
    menu->addSeparator();
    add(editWords.cut, QKeySequence::Cut, selection, [this] { Cut(); });
  }
  add(editWords.copy, QKeySequence::Copy, selection, [this] { Copy(QClipboard::Clipboard); });
  if (!readOnly) {
    // The clipboard may have no data to give, hence the null test before hasText.
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    // The cursor passed here has no effect: in Clipboard mode Paste replaces the selection and
    // uses its position only for the primary selection.
    add(editWords.paste, QKeySequence::Paste, offered != nullptr && offered->hasText(),
        [this] { Paste(QClipboard::Clipboard, editor.Cursor()); });
    add(editWords.erase, QKeySequence::Delete, selection, [this] { EraseSelection(); });
  }
  menu->addSeparator();
  add(editWords.selectAll, QKeySequence::SelectAll, editor.Bytes().Size() > 0,
      [this] { SelectAll(); });
  return menu;
}

void TBodyView::contextMenuEvent(QContextMenuEvent* event) {
  // Returns while the menu is still open, so nothing here may rely on a choice having been made.
  ContextMenu()->popup(event->globalPos());
}
