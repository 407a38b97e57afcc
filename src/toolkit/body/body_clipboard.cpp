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

// The selection goes but the body stays: the offer reads the range that the
// selection had from the body itself, until an edit changes its bytes. At
// 50 MB a copy of the bytes here would take 25 to 30 ms and their 50 MB, most
// of it the first touch of the copy's pages; reading the body costs nothing.
void TBodyView::KeepPrimarySelection() {
  if (!primaryOffer) {
    return;
  }
  // An offer kept before, should it still be on the board, reads no range but its own.
  HoldPrimarySelection();
  keptRange = {editor.SelectionStart(), editor.SelectionEnd()};
  primaryOffer->ReadFrom(
      [this] { return editor.Bytes().Slice(keptRange.from, keptRange.to - keptRange.from); });
  keptOffer = primaryOffer;
  primaryOffer = nullptr;
}

// An edit before the kept range moves it, one after it leaves it alone: only
// one of its bytes makes the offer copy them, once, as they are. An edit that
// takes them all out, as typing over the whole body does, has them in its
// undo step already, where the offer keeps them without a copy.
bool TBodyView::FollowPrimarySelection(std::size_t from, std::size_t to, std::size_t inserted) {
  KeepPrimarySelection();
  if (!keptOffer || from >= keptRange.to) {
    return false;
  }
  if (from <= keptRange.from && keptRange.to <= to) {
    return true;
  }
  if (to > keptRange.from) {
    HoldPrimarySelection();
    return false;
  }
  keptRange.from = keptRange.from - (to - from) + inserted;
  keptRange.to = keptRange.to - (to - from) + inserted;
  return false;
}

void TBodyView::HoldPrimarySelection(std::size_t from, const TSharedBytes& removed) {
  if (keptOffer) {
    keptOffer->Hold(removed.Share(), keptRange.from - from, keptRange.to - keptRange.from);
    keptOffer = nullptr;
  }
}

void TBodyView::HoldPrimarySelection() {
  if (keptOffer) {
    keptOffer->Hold();
    keptOffer = nullptr;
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
  primaryOffer = new TPrimarySelection([this] { return editor.SelectedBytes(); });
  board.Offer(primaryOffer);
}
