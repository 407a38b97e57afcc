#pragma once
// A top-level window with the events a form has: create, activate, key-down
// and key-up (with key preview) and resize. Sizes and positions are the outer frame's,
// as the window system reports it. Design sizes are scaled by Scale(), the
// desktop font's line height over 13 pixels. Controls are owned by the form.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/virtual_keys.h"

class QWidget;
class TControl;
class TWinControl;
class TFormWidget;

class TForm {
 public:
  TForm();
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  std::function<void()> OnCreate;
  std::function<void()> OnActivate;
  std::function<void()> OnResize;
  // With key preview, before the focused control and the dialog keys; a
  // handler that sets key to 0 takes the key.
  std::function<void(int& key, TShiftState shift)> OnKeyDown;
  std::function<void(int& key, TShiftState shift)> OnKeyUp;

  std::string Caption() const { return caption; }
  void SetCaption(std::string_view text);

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int value);
  void SetTop(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  void SetBounds(int left, int top, int width, int height);
  // Also given to the window system, so the frame cannot be dragged smaller.
  void SetMinimumSize(int width, int height);

  void SetKeyPreview(bool value) { keyPreview = value; }
  void SetMaximizeBox(bool value);
  // The control that gets the focus when the form is first shown.
  void SetActiveControl(TWinControl* control) { activeControl = control; }

  double Scale() const;
  int ScreenWidth() const;
  int ScreenHeight() const;

  // Centres on the primary screen with the current outer size, shows the
  // form, asks for activation and gives the first focus.
  void Show();
  void Close();
  bool Visible() const;

  template <class T>
  T* Add() {
    auto control = std::make_unique<T>(*this);
    T* result = control.get();
    controls.push_back(std::move(control));
    return result;
  }

  // Runs a handler of this form unless the form is being destroyed or the
  // program is ending.
  void Fire(const std::function<void()>& handler);
  // The tab order, lowest TabOrder first, over every focusable control.
  std::vector<TWinControl*> TabOrderList() const;
  // Moves the focus to the next or previous control in tab order.
  void SelectNext(TWinControl* current, bool forward, bool tabStopsOnly);

  QWidget* Widget() const;
  void DoCreate();
  // Called by the toolkit's widgets; public for them, not for the window.
  void HandleResize();
  void HandleActivate();
  void HandleDeactivate();
  void HandleClose();
  // Returns true when the key goes no further than the form.
  bool HandleKey(int key, TShiftState shift, bool pressed);
  void HandleFocusIn(TWinControl* control);
  // The window system's frame became known or changed; keeps this outer size.
  void HandleFrameChange(int width, int height);

 private:
  void ApplyTabOrder();
  void ApplyMinimumSize();
  void SetOuterSize(int width, int height);
  void MoveFrame(int left, int top);
  bool PreviewKeyDown(int key, TShiftState shift);
  bool HandleDialogKey(int key, TShiftState shift, bool repeated);
  void ClickAccessKey(int key);
  TWinControl* FocusedControl() const;

  TFormWidget* widget;
  std::vector<std::unique_ptr<TControl>> controls;
  std::string caption;
  TWinControl* activeControl = nullptr;
  TWinControl* enteredControl = nullptr;
  // Where the program put the frame, until the window system reports one.
  int requestedLeft = 0;
  int requestedTop = 0;
  bool positionPending = false;
  int minimumWidth = 0;
  int minimumHeight = 0;
  bool keyPreview = false;
  bool destroying = false;
  bool activated = false;
  bool settingSize = false;
  bool inResize = false;
  bool resizeAgain = false;
  std::vector<int> keysDown;
};
