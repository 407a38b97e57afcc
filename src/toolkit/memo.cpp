// TMemo: the body control over its UTF-8 buffer. The locale's bytes become
// the buffer's text, and go back, in one pass each; nothing else ever holds
// the whole body.

#include "text/body_encoding.h"
#include "toolkit/body/body_view.h"
#include "toolkit/controls.h"
#include "toolkit/focus_notifier.h"
#include "toolkit/form.h"

namespace {

// Connects the body view, whose editor holds UTF-8, with callers that use the locale's bytes. Text
// and TextView encode the buffer on the way out, SetText and Prepend decode on the way in, all
// through one encoding made at first use from the code page current then. The remaining calls go
// to the view or read its editor.
const TBodyEncoding& Encoding() {
  static const TBodyEncoding encoding(TCodePage::Current());
  return encoding;
}

}  // namespace

TMemo::TMemo(TForm& form)
    : TWinControl(form, new TFocusNotifier<TBodyView>(form.Widget(), [this] { Entered(); })),
      memo(static_cast<TBodyView*>(widget)) {
  // OnChange is read when the body changes, not here, so a handler can be assigned after
  // construction.
  memo->onChange = [this] { this->owner.Fire(OnChange); };
}

std::string TMemo::Text() const {
  return Encoding().Encoded(memo->Editor().Bytes().Contiguous());
}

std::string_view TMemo::TextView(std::string& storage) const {
  return Encoding().EncodedView(memo->Editor().Bytes().Contiguous(), storage);
}

void TMemo::SetText(std::string text) {
  // Moving hands the string over without a copy of the whole body; Prepend has only a view and
  // must copy.
  memo->SetText(Encoding().Decoded(std::move(text)));
}

void TMemo::Prepend(std::string_view text) {
  memo->Prepend(Encoding().Decoded(std::string(text)));
}

bool TMemo::IsEmpty() const {
  return memo->Editor().Bytes().Size() == 0;
}

bool TMemo::ReadOnly() const {
  return memo->IsReadOnly();
}

void TMemo::SetReadOnly(bool value) {
  memo->SetReadOnly(value);
}

void TMemo::SetWordWrap(bool value) {
  memo->SetWordWrap(value);
}

void TMemo::SetEditWords(const TEditWords& words) {
  memo->SetEditWords(words);
}

void TMemo::SetSelStart(int position) {
  const TBodyText& body = memo->Editor().Body();
  // Callers count in characters, the editor in its own positions, so the body converts; a negative
  // position such as -5 becomes 0.
  memo->SetCursorPosition(
      body.PositionOfCharacter(static_cast<std::size_t>(std::max(position, 0))));
}

int TMemo::SelStart() const {
  const TBodyEditor& editor = memo->Editor();
  return static_cast<int>(editor.Body().CharacterOf(editor.Cursor()));
}

void TMemo::Scroll(TScrollStep step) {
  switch (step) {
    case TScrollStep::PageUp:
      memo->ScrollPage(-1);
      break;
    case TScrollStep::PageDown:
      memo->ScrollPage(1);
      break;
    case TScrollStep::Top:
      memo->ScrollToEnd(false);
      break;
    case TScrollStep::Bottom:
      memo->ScrollToEnd(true);
      break;
  }
}
