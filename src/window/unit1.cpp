// The message window's controls, start-up and handlers. Each control is set up
// with its design bounds and followed by its events.

#include "window/unit1.h"

#include <optional>

#include "app/exit_status.h"
#include "message/message_reader.h"
#include "message/outbox_delivery.h"
#include "toolkit/application.h"
#include "window/layout.h"

// Builds the message window, fills it from one message file, and then lets its event handlers
// carry it from reading to replying to sending. The constructor makes the controls; FormCreate
// loads the message and then sets the mode. No flag records the mode: handlers ask ComposeMode,
// which compares the text of `from`, so the sender must be loaded before InitialMode runs. Reply
// changes that text, and the next click of the same button calls Send.
TForm1* Form1 = nullptr;

namespace {

constexpr std::string_view kDesignCaption = "Veltrane Mail";
constexpr std::string_view kCaptionGap = "   ";
constexpr std::string_view kReplySeparator = "\r\n--------\r\n";

void Place(TControl* control, TBounds bounds) {
  control->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
}

// The keys that page through a text, as a step of the body's view.
std::optional<TScrollStep> BodyScrollStep(int key, TShiftState shift) {
  // With Shift they would select in a text; here there is nothing to select.
  if (shift.alt || shift.shift) {
    return std::nullopt;
  }
  // The paging keys count only without Ctrl, Home and End only with it: Ctrl+End gives Bottom,
  // while End alone gives nullopt and FormKeyDown leaves it as it was.
  if (key == VK_PRIOR && !shift.ctrl) {
    return TScrollStep::PageUp;
  }
  if (key == VK_NEXT && !shift.ctrl) {
    return TScrollStep::PageDown;
  }
  if (key == VK_HOME && shift.ctrl) {
    return TScrollStep::Top;
  }
  if (key == VK_END && shift.ctrl) {
    return TScrollStep::Bottom;
  }
  return std::nullopt;
}

}  // namespace

TForm1::TForm1(TLaunchSettings launchSettings) : settings(std::move(launchSettings)) {
  const TDesign design = ScaledDesign(Scale());
  SetCaption(kDesignCaption);
  SetMaximizeBox(false);
  SetKeyPreview(true);
  SetWidth(design.window.width);
  SetHeight(design.window.height);
  SetMinimumSize(design.minimum.width, design.minimum.height);
  CreateControls();
  // In view mode MemoEnter hands the focus on to an enabled Reply button, so the body can be the
  // starting control in both modes.
  SetActiveControl(Memo);

  // Assigned after CreateControls, because FormResize and FormKeyDown follow the control pointers,
  // which hold no value until then.
  OnCreate = [this] { FormCreate(); };
  OnActivate = [this] { FormActivate(); };
  OnKeyDown = [this](int& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnKeyUp = [this](int& key, TShiftState shift) { FormKeyUp(key, shift); };
  OnResize = [this] { FormResize(); };
}

void TForm1::CreateControls() {
  const TDesign design = ScaledDesign(Scale());

  Label1 = Add<TLabel>();
  Place(Label1, design.label1);
  Label1->SetCaption(u"Label1");

  Label2 = Add<TLabel>();
  Place(Label2, design.label2);
  Label2->SetCaption(u"Label2");

  from = Add<TEdit>();
  Place(from, design.from);
  from->SetReadOnly(true);
  from->SetTabStop(false);
  from->SetTabOrder(1);
  from->OnEnter = [this] { fromEnter(); };

  dest = Add<TListBox>();
  Place(dest, design.dest);
  dest->SetItemHeight(design.rowHeight);
  dest->SetTabStop(false);
  dest->SetTabOrder(0);
  dest->OnEnter = [this] { destEnter(); };

  Memo = Add<TMemo>();
  Place(Memo, design.memo);
  Memo->SetWordWrap(true);
  Memo->SetTabOrder(2);
  Memo->OnEnter = [this] { MemoEnter(); };
  Memo->OnChange = [this] { MemoChange(); };

  button = Add<TButton>();
  Place(button, design.button);
  button->SetCaption(u"button");
  button->SetTabOrder(3);
  button->OnClick = [this] { buttonClick(); };

  Label1->SetFocusControl(from);
  Label2->SetFocusControl(dest);
}

void TForm1::FormCreate() {
  placementPending = true;
  // Set before the height changes: a resize that follows from SetHeight lays the controls out with
  // this member.
  extraHeight = ScaledDesign(Scale()).extraHeight;
  SetHeight(Height() + extraHeight);
  ShowMessageFile();
  InitialMode();
}

void TForm1::ShowMessageFile() {
  TMessageRecord message = ReadMessageFile(std::move(settings.messageFile));
  from->SetText(message.sender);
  SetCaption(std::string(kDesignCaption) + std::string(kCaptionGap) + message.dateLine);
  for (const std::string& recipient : message.recipients) {
    dest->Add(recipient);
  }
  Memo->SetText(std::move(message.body));
}

void TForm1::InitialMode() {
  const TLanguage& texts = *settings.language;
  Label1->SetCaption(texts.label1);
  Label2->SetCaption(texts.label2);
  Memo->SetAccessibleName(texts.bodyName);
  const TEditMenuWords& menu = texts.menu;
  Memo->SetEditWords({.undo = std::u16string(menu.undo),
                      .redo = std::u16string(menu.redo),
                      .cut = std::u16string(menu.cut),
                      .copy = std::u16string(menu.copy),
                      .paste = std::u16string(menu.paste),
                      .erase = std::u16string(menu.erase),
                      .selectAll = std::u16string(menu.selectAll)});
  if (ComposeMode()) {
    button->SetCaption(texts.sendCaption);
    button->SetEnabled(!Memo->IsEmpty());
    return;
  }
  button->SetCaption(texts.replyCaption);
  Memo->SetReadOnly(true);
  button->SetEnabled(from->Text().find('@') != std::string::npos);
}

bool TForm1::ComposeMode() const {
  return from->Text() == settings.ownAddress;
}

void TForm1::FormActivate() {
  // Later activations stop here, so a window the user has moved keeps its place.
  if (!placementPending) {
    return;
  }
  random.Randomize();
  SetTop(Top() + PlacementShift(random.Random(100)));
  SetLeft(Left() + PlacementShift(random.Random(100)));
  placementPending = false;
}

// The body shows no scroll bars, and in view mode the focus rests on Reply:
// where the focus is on a control with no use of its own for the paging
// keys, they page through the body, and the focus stays where it is.
void TForm1::FormKeyDown(int& key, TShiftState shift) {
  if (!button->Focused() && !from->Focused()) {
    return;
  }
  const std::optional<TScrollStep> step = BodyScrollStep(key, shift);
  if (!step) {
    return;
  }
  Memo->Scroll(*step);
  // `key` is a reference, so the zero reaches the caller and marks the key as used up.
  key = 0;
}

void TForm1::FormKeyUp(int& key, TShiftState) {
  if (key == VK_ESCAPE) {
    Application->Terminate(ExitStatus::Success);
  }
}

void TForm1::FormResize() {
  // Each side is corrected by itself: with a minimum of 400 by 300, a window of 350 by 500 becomes
  // 400 by 500. The layout below reads the size again to include the correction.
  const TSize outer = ClampToMinimum({Width(), Height()}, Scale());
  if (Width() < outer.width) {
    SetWidth(outer.width);
  }
  if (Height() < outer.height) {
    SetHeight(outer.height);
  }
  const TControlLayout layout = LayOutControls({Width(), Height()}, extraHeight, Scale());
  button->SetTop(layout.buttonTop);
  from->SetLeft(layout.fromLeft);
  dest->SetLeft(layout.destLeft);
  button->SetLeft(layout.buttonLeft);
  Memo->SetWidth(layout.memoWidth);
  Memo->SetHeight(layout.memoHeight);
  Label1->SetLeft(layout.labelLeft);
  Label2->SetLeft(Label1->Left());
}

void TForm1::fromEnter() {
  LeaveControlWithNothingToOffer();
}

void TForm1::destEnter() {
  LeaveControlWithNothingToOffer();
}

// Sends the focus to the body when it can be edited, otherwise to the button. With the button
// disabled the focus stays where it is.
void TForm1::LeaveControlWithNothingToOffer() {
  if (!Memo->ReadOnly()) {
    Memo->SetFocus();
    return;
  }
  if (button->Enabled()) {
    button->SetFocus();
  }
}

void TForm1::MemoEnter() {
  if (Memo->ReadOnly() && button->Enabled()) {
    button->SetFocus();
  }
}

void TForm1::MemoChange() {
  // In view mode the button depends on the sender's address, not on the body, so a change of text
  // must not touch it.
  if (ComposeMode()) {
    button->SetEnabled(!Memo->IsEmpty());
  }
}

void TForm1::buttonClick() {
  if (ComposeMode()) {
    Send();
    return;
  }
  Reply();
}

void TForm1::Reply() {
  const TLanguage& texts = *settings.language;
  dest->Clear();
  // The sender must be taken over before the next line overwrites `from`, or the reply would be
  // addressed to the user.
  dest->Add(from->Text());
  from->SetText(settings.ownAddress);
  Memo->Prepend(kReplySeparator);
  button->SetCaption(texts.sendCaption);
  button->SetEnabled(!Memo->IsEmpty());
  // Must precede SetFocus: on a read-only body MemoEnter would pass the focus straight on to the
  // enabled button.
  Memo->SetReadOnly(false);
  Memo->SetFocus();
  // The answer is typed above the separator.
  Memo->SetSelStart(0);
}

void TForm1::Send() {
  // A long body goes out from where it stands, not from a copy.
  std::string converted;
  // `converted` gives TextView a place for text it has to convert, and it must live until Deliver
  // has finished with the view.
  Deliver(settings.ownAddress, settings.outboxDirectory, dest->Items(), Memo->TextView(converted));
  // An exception from Deliver skips this line, so a failed delivery does not end the program here.
  Application->Terminate(ExitStatus::Success);
}
