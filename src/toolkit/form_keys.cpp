// The form's keyboard: key preview for key-down and key-up, and the dialog keys that move
// the focus and press buttons, handled here the same way on every window system.

#include <algorithm>

#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace {

bool IsAccessCharacter(int key) {
  return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

bool IsArrow(int key) {
  return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

}  // namespace

bool TForm::HandleKey(int key, TShiftState shift, bool pressed) {
  if (pressed) {
    const bool repeated = std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end();
    if (!repeated) {
      keysDown.push_back(key);
    }
    if (PreviewKeyDown(key, shift)) {
      return true;
    }
    return HandleDialogKey(key, shift, repeated);
  }
  const auto down = std::find(keysDown.begin(), keysDown.end(), key);
  if (down == keysDown.end()) {
    // Its press went to another window, such as the error box it closed.
    return true;
  }
  keysDown.erase(down);
  if (!keyPreview || !OnKeyUp) {
    return false;
  }
  int previewed = key;
  Fire([&] { OnKeyUp(previewed, shift); });
  return previewed == 0;
}

bool TForm::PreviewKeyDown(int key, TShiftState shift) {
  if (!keyPreview || !OnKeyDown) {
    return false;
  }
  int previewed = key;
  Fire([&] { OnKeyDown(previewed, shift); });
  return previewed == 0;
}

// A held key repeats its press; it moves the focus on, but presses a button once.
bool TForm::HandleDialogKey(int key, TShiftState shift, bool repeated) {
  if (key == VK_TAB && !shift.alt && !shift.ctrl) {
    SelectNext(FocusedControl(), !shift.shift, true);
    return true;
  }
  if (shift.alt && !shift.ctrl && IsAccessCharacter(key)) {
    // Consumed even without a match, so the letter is never typed.
    if (!repeated) {
      ClickAccessKey(key);
    }
    return true;
  }
  auto* button = dynamic_cast<TButton*>(FocusedControl());
  if (button == nullptr || shift.alt || shift.ctrl) {
    return false;
  }
  if (key == VK_RETURN || key == button->AccessKey()) {
    if (!repeated) {
      button->Click();
    }
    return true;
  }
  if (IsArrow(key)) {
    SelectNext(button, key == VK_RIGHT || key == VK_DOWN, false);
    return true;
  }
  return false;
}

void TForm::ClickAccessKey(int key) {
  for (const auto& control : controls) {
    auto* button = dynamic_cast<TButton*>(control.get());
    if (button != nullptr && button->AccessKey() == key && button->CanFocus()) {
      button->Click();
      return;
    }
  }
}
