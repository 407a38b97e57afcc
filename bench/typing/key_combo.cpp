// The key names of the measuring clients and their presses through XTEST.

#include "typing/key_combo.h"

#include <xcb/xtest.h>

#include <stdexcept>
#include <string>

#include "common/xcb_support.h"

namespace {

struct TNamedKey {
  std::string_view name;
  xcb_keysym_t keysym;
};

constexpr TNamedKey modifierKeys[] = {
    {"ctrl", 0xffe3},   // Control_L
    {"alt", 0xffe9},    // Alt_L
    {"shift", 0xffe1},  // Shift_L
};

constexpr TNamedKey namedKeys[] = {
    {"Home", 0xff50},   {"End", 0xff57},    {"PageUp", 0xff55}, {"PageDown", 0xff56},
    {"Return", 0xff0d}, {"Escape", 0xff1b}, {"Left", 0xff51},   {"Right", 0xff53},
};

// Compares names exactly, case included. The result points into the table passed in, or is null
// when no name matches.
template <size_t Count>
const TNamedKey* Find(const TNamedKey (&keys)[Count], std::string_view name) {
  for (const TNamedKey& key : keys) {
    if (key.name == name) {
      return &key;
    }
  }
  return nullptr;
}

// Single characters are settled first, then the table. An upper-case letter or an empty name
// matches neither and raises the error.
xcb_keysym_t KeyNamed(std::string_view name) {
  // Letters and digits have their ASCII codes as keysyms.
  if (name.size() == 1 &&
      ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) {
    return static_cast<unsigned char>(name[0]);
  }
  if (const TNamedKey* key = Find(namedKeys, name)) {
    return key->keysym;
  }
  throw std::invalid_argument("unknown key " + std::string(name));
}

// Takes one combination without spaces. "ctrl+shift+a" passes the loop twice, collecting Control_L
// and Shift_L in the order written, and leaves "a" as the key.
TKeyCombo ParseKeyCombo(std::string_view text) {
  TKeyCombo combo;
  for (size_t plus = text.find('+'); plus != std::string_view::npos; plus = text.find('+')) {
    const TNamedKey* modifier = Find(modifierKeys, text.substr(0, plus));
    if (modifier == nullptr) {
      throw std::invalid_argument("unknown modifier " + std::string(text.substr(0, plus)));
    }
    combo.modifiers.push_back(modifier->keysym);
    text.remove_prefix(plus + 1);
  }
  // What follows the last plus is the key. For "ctrl+" that is an empty name, which KeyNamed
  // rejects.
  combo.key = KeyNamed(text);
  return combo;
}

}  // namespace

std::vector<TKeyCombo> ParseKeyCombos(std::string_view text) {
  std::vector<TKeyCombo> combos;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    // A space at position 0 is a leading or doubled one and yields no combination. Without any
    // space, find gives npos, which is not 0, so the rest of the text is parsed as the last
    // combination.
    if (space != 0) {
      combos.push_back(ParseKeyCombo(text.substr(0, space)));
    }
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
  }
  return combos;
}

TKeyboard::TKeyboard(xcb_connection_t* xcbConnection) : connection(xcbConnection) {
  // The reply belongs to the connection's own cache and must not be freed, unlike the mapping
  // reply below.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_test_id);
  if (extension == nullptr || !extension->present) {
    throw std::runtime_error("the X server has no XTEST extension");
  }
  const xcb_setup_t* setup = xcb_get_setup(connection);
  firstKeycode = setup->min_keycode;
  // Both ends of the keycode range count, hence the 1: keycodes 8 to 255 are 248 keys.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  TReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, firstKeycode, count), nullptr));
  // The zero test also protects KeycodeOf, which divides by this number.
  if (!mapping || mapping->keysyms_per_keycode == 0) {
    throw std::runtime_error("cannot read the keyboard mapping");
  }
  keysymsPerKeycode = mapping->keysyms_per_keycode;
  // This points into the reply's memory, so the keysyms are copied to outlast it.
  const xcb_keysym_t* first = xcb_get_keyboard_mapping_keysyms(mapping.get());
  keysyms.assign(first, first + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
}

xcb_keycode_t TKeyboard::KeycodeOf(xcb_keysym_t keysym) const {
  for (size_t index = 0; index < keysyms.size(); ++index) {
    if (keysyms[index] == keysym) {
      // The table holds one row of keysymsPerKeycode entries per keycode. With first keycode 8 and
      // 7 entries a row, index 15 lies in row 2, giving keycode 10. The column is dropped, and the
      // first match wins.
      return static_cast<xcb_keycode_t>(firstKeycode + index / keysymsPerKeycode);
    }
  }
  throw std::runtime_error("no key of the keyboard gives keysym " + std::to_string(keysym));
}

void TKeyboard::Press(const TKeyCombo& combo) const {
  const auto send = [this](uint8_t type, xcb_keysym_t keysym) {
    // For a fake input the time argument is a delay, and XCB_CURRENT_TIME is 0, so the server
    // waits for nothing between events.
    xcb_test_fake_input(connection, type, KeycodeOf(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  };
  for (const xcb_keysym_t modifier : combo.modifiers) {
    send(XCB_KEY_PRESS, modifier);
  }
  send(XCB_KEY_PRESS, combo.key);
  send(XCB_KEY_RELEASE, combo.key);
  // Modifiers come up in reverse, so the last one pressed is released first and all of them still
  // hold while the key itself goes up.
  for (auto modifier = combo.modifiers.rbegin(); modifier != combo.modifiers.rend(); ++modifier) {
    send(XCB_KEY_RELEASE, *modifier);
  }
  // The requests above only fill the connection's buffer; without the flush they could stay there
  // while the caller waits for their effect.
  xcb_flush(connection);
}
