// Keys as a measuring client's command line names them, and pressing them through XTEST
// the way a person would: "ctrl+End", "alt+s" or "e", modifiers and one key joined by
// "+", several presses apart by spaces. A key is a lower-case letter, a digit or one of
// a few named keys.

#pragma once

#include <xcb/xcb.h>

#include <string_view>
#include <vector>

struct TKeyCombo {
  std::vector<xcb_keysym_t> modifiers;
  xcb_keysym_t key = 0;
};

// Raises std::invalid_argument for a name it does not know.
std::vector<TKeyCombo> ParseKeyCombos(std::string_view text);

class TKeyboard {
 public:
  // Raises std::runtime_error when the server has no XTEST or no keyboard mapping.
  explicit TKeyboard(xcb_connection_t* connection);

  // Raises std::runtime_error when no key of the keyboard gives the keysym.
  xcb_keycode_t KeycodeOf(xcb_keysym_t keysym) const;
  // Holds the modifiers down while the key goes down and up; sends it all at once.
  void Press(const TKeyCombo& combo) const;

 private:
  xcb_connection_t* connection;
  xcb_keycode_t firstKeycode = 0;
  int keysymsPerKeycode = 0;
  std::vector<xcb_keysym_t> keysyms;
};
