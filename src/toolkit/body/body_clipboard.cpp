// TBodyView and the clipboard: copying, cutting and pasting, the text they
// carry, the body's bytes as other programs read them, and the offer of the
// selection as X11's primary selection.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "toolkit/body/body_view.h"
#include "toolkit/body/selection_board.h"
#include "toolkit/readable_text.h"

void TBodyView::Copy(QClipboard::Mode mode) const {
  if (!editor.HasSelection()) {
    return;
  }
  QGuiApplication::clipboard()->setText(
      ReadableRange(editor.SelectionStart(), editor.SelectionEnd()), mode);
}

void TBodyView::Cut() {
  if (!editor.HasSelection()) {
    return;
  }
  Copy(QClipboard::Clipboard);
  EraseSelection();
}

void TBodyView::Paste(QClipboard::Mode mode, std::size_t position) {
  const QMimeData* offered = mode == QClipboard::Selection
                                 ? TSelectionBoard::Current().Held()
                                 : QGuiApplication::clipboard()->mimeData(mode);
  if (offered == nullptr || !offered->hasText()) {
    return;
  }
  const std::string bytes = BodyBytesOf(offered->text());
  if (mode == QClipboard::Selection) {
    Edit(position, position, bytes, TEditKind::Whole);
    return;
  }
  Edit(editor.SelectionStart(), editor.SelectionEnd(), bytes, TEditKind::Whole);
}

QString TBodyView::ReadableRange(std::size_t from, std::size_t to) const {
  if (to <= from) {
    return {};
  }
  return ReadableText(editor.Bytes().Slice(from, to - from));
}

void TBodyView::KeepPrimarySelection() {
  if (primaryOffer) {
    primaryOffer->Freeze();
    primaryOffer = nullptr;
  }
}

void TBodyView::OfferPrimarySelection() {
  TSelectionBoard& board = TSelectionBoard::Current();
  if (!editor.HasSelection() || !board.Supported()) {
    return;
  }
  if (primaryOffer && board.Held() == primaryOffer) {
    return;
  }
  primaryOffer = new TPrimarySelection(
      [this] { return ReadableRange(editor.SelectionStart(), editor.SelectionEnd()); });
  board.Offer(primaryOffer);
}
