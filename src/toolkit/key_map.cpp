// Translates Qt key codes and modifiers to the virtual key codes that the
// form's key events report.

#include "toolkit/key_map.h"

namespace {

// Turns a Qt key event into the virtual key code and shift state that the form works with.
// VirtualKey tries letters and digits, then the function keys, then the table of pairs, while
// ShiftStateOf reads the modifiers separately. Neither keeps any state between events.
struct TKeyPair {
  int qtKey;
  int virtualKey;
};

// Qt reports Shift+Tab as Key_Backtab; mapped to VK_TAB, it reaches the form as Tab with shift
// set, which moves the focus backwards.
constexpr TKeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
};

}  // namespace

int VirtualKey(const QKeyEvent& event) {
  const int key = event.key();
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return key;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    // Both ranges are consecutive, so F5 gives 112 + 4 = 116.
    return VK_F1 + (key - Qt::Key_F1);
  }
  for (const TKeyPair& pair : kKeys) {
    if (pair.qtKey == key) {
      return pair.virtualKey;
    }
  }
  // TFormWidget::FilterKey passes such a key on without asking the form.
  return 0;
}

TShiftState ShiftStateOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  return {.shift = modifiers.testFlag(Qt::ShiftModifier),
          .alt = modifiers.testFlag(Qt::AltModifier),
          .ctrl = modifiers.testFlag(Qt::ControlModifier)};
}
