#pragma once
// The body control's fuzz input read as a starting body and a short script of
// what a user, an input method and a screen reader do to the control. Every
// byte string reads as some script: a step that runs out of bytes takes
// zeros, so that libFuzzer's cuts and joins stay meaningful.
//
// Layout: one byte of settings (bit 0 read-only, bit 1 no word wrap), two of
// the control's size, two of the body's length (little endian), the body's
// bytes, then the steps, each an opcode byte and the operands of its kind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TStepKind {
  Type,         // a character, from the character table
  Key,          // a key of the key table, with Shift and Ctrl for moves
  Mouse,        // a gesture at one or two points
  Wheel,        // a turn of the wheel, in notches or pixels, maybe with Ctrl
  Resize,       // the control's new size
  Paste,        // the clipboard set to a text, then Ctrl+V
  Switch,       // read-only or word wrap on or off
  InputMethod,  // a commit, a preedit, a replacement of text around the cursor
  Accessible,   // a screen reader's edit, selection, cursor move or read
  Paint,        // the control drawn now
};

struct TStep {
  TStepKind kind = TStepKind::Type;
  // The operands; what each means depends on the kind.
  int choice = 0;
  int modifiers = 0;
  int first = 0;
  int second = 0;
  int third = 0;
  int fourth = 0;
  std::u16string text;
};

struct TControlScript {
  bool readOnly = false;
  bool wordWrap = true;
  int width = 0;
  int height = 0;
  std::string body;
  std::vector<TStep> steps;
};

// Enough steps for edits to meet each other, few enough for many runs a second.
inline constexpr std::size_t kMostSteps = 64;

TControlScript ReadControlScript(std::string_view input);
// The character that a typing step's choice types.
std::u16string_view TypedCharacter(int choice);
