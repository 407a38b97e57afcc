// TSelectionBoard: Qt's clipboard, or the board a test put in its place.

#include "toolkit/body/selection_board.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

TSelectionBoard clipboardBoard;
// Never null, since Use puts clipboardBoard in place of a null, so Current can dereference it
// unchecked.
TSelectionBoard* current = &clipboardBoard;

}  // namespace

bool TSelectionBoard::Supported() const {
  return QGuiApplication::clipboard()->supportsSelection();
}

const QMimeData* TSelectionBoard::Held() const {
  return QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
}

void TSelectionBoard::Offer(QMimeData* offer) {
  QGuiApplication::clipboard()->setMimeData(offer, QClipboard::Selection);
}

TSelectionBoard& TSelectionBoard::Current() {
  return *current;
}

// Only the pointer is kept: the caller still owns the board and must keep it alive until another
// call replaces it.
void TSelectionBoard::Use(TSelectionBoard* board) {
  current = board != nullptr ? board : &clipboardBoard;
}
