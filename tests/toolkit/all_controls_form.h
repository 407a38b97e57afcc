#pragma once
// A form with one control of every kind, the first focus in the memo, for the
// toolkit tests that drive the controls themselves.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TAllControlsForm : public TForm {
 public:
  TAllControlsForm() {
    SetBounds(0, 0, 400, 300);
    edit = Add<TEdit>();
    edit->SetBounds(8, 8, 200, 21);
    list = Add<TListBox>();
    list->SetBounds(8, 32, 200, 57);
    memo = Add<TMemo>();
    memo->SetBounds(8, 96, 380, 120);
    label = Add<TLabel>();
    label->SetBounds(220, 8, 32, 13);
    button = Add<TButton>();
    button->SetBounds(8, 230, 75, 25);
    SetActiveControl(memo);
  }

  TEdit* edit;
  TListBox* list;
  TMemo* memo;
  TLabel* label;
  TButton* button;
};
