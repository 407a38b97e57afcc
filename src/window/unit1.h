#pragma once
// The message window: shows one message, replies to it, or sends it. Its
// state lives in its controls; the mode is worked out from whether `from`
// holds the user's own address. Delivery and reading are the message layer's.
// It is created for a launch that passed its checks. The names of the form,
// its controls and their handlers (TForm1, Label1, Memo, fromEnter) follow
// the event-handler convention of form designers on purpose: keep them.

#include <string>

#include "app/launch_settings.h"
#include "runtime/random_source.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

class TForm1 : public TForm {
 public:
  explicit TForm1(TLaunchSettings launchSettings);

  TLabel* Label1;
  TLabel* Label2;
  TEdit* from;
  TListBox* dest;
  TMemo* Memo;
  TButton* button;

  void FormCreate();
  void FormActivate();
  void FormKeyDown(int& key, TShiftState shift);
  void FormKeyUp(int& key, TShiftState shift);
  void FormResize();
  void fromEnter();
  void destEnter();
  void MemoEnter();
  void MemoChange();
  void buttonClick();

 private:
  void CreateControls();
  void ShowMessageFile();
  void InitialMode();
  bool ComposeMode() const;
  void Reply();
  void Send();
  void LeaveControlWithNothingToOffer();

  TLaunchSettings settings;
  TRandom random;
  int extraHeight = 0;
  bool placementPending = false;
};

extern TForm1* Form1;
