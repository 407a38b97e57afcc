#pragma once
// Qt's key events in the form's terms: virtual key codes and shift state.

#include <QKeyEvent>

#include "toolkit/virtual_keys.h"

// 0 for a key that has no code of its own.
int VirtualKey(const QKeyEvent& event);
TShiftState ShiftStateOf(const QKeyEvent& event);
