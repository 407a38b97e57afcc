// The body's key table: which command each key gives, the platform's own
// bindings first and then the keys of our own, apart from the control that
// runs them; and which commands edit, which a read-only body refuses.

#include <QKeyEvent>

#include <gtest/gtest.h>

#include "case_name.h"
#include "toolkit/body/body_commands.h"

namespace {

// One row is a key press and the answer expected for it: the first fields build the event, the
// last two are compared with what CommandOfKey returns.
struct TKeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  // The text the key event carries. With Ctrl held, a letter's row gives a control character, its
  // code with the upper bits dropped: A is 0x41 and gives 0x01, Z is 0x5A and gives 0x1A.
  const char* text;
  TBodyCommand command;
  // True where Shift makes a movement extend the selection. It stays false where Shift picks the
  // command instead, as in shift_delete for Cut and shift_insert for Paste. Being last with a
  // default, it can be left out of a row.
  bool extend = false;
};

// The same key stands in several rows because the modifiers decide: Delete alone erases after the
// cursor, with Ctrl the word after it, and with Shift it cuts. The rows giving None matter as
// much: Ctrl+B, Tab and Escape carry text too, yet must not type it, while "@" with Ctrl and Alt
// held must.
const TKeyCase kKeys[] = {
    {"right", Qt::Key_Right, Qt::NoModifier, "", TBodyCommand::Right},
    {"shift_right", Qt::Key_Right, Qt::ShiftModifier, "", TBodyCommand::Right, true},
    {"ctrl_left", Qt::Key_Left, Qt::ControlModifier, "", TBodyCommand::WordLeft},
    {"ctrl_shift_right", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, "",
     TBodyCommand::WordRight, true},
    {"down", Qt::Key_Down, Qt::NoModifier, "", TBodyCommand::LineDown},
    {"shift_page_up", Qt::Key_PageUp, Qt::ShiftModifier, "", TBodyCommand::PageUp, true},
    {"home", Qt::Key_Home, Qt::NoModifier, "", TBodyCommand::LineStart},
    {"shift_end", Qt::Key_End, Qt::ShiftModifier, "", TBodyCommand::LineEnd, true},
    {"ctrl_home", Qt::Key_Home, Qt::ControlModifier, "", TBodyCommand::TextStart},
    {"ctrl_end", Qt::Key_End, Qt::ControlModifier, "", TBodyCommand::TextEnd},
    {"ctrl_a", Qt::Key_A, Qt::ControlModifier, "\x01", TBodyCommand::SelectAll},
    {"ctrl_c", Qt::Key_C, Qt::ControlModifier, "\x03", TBodyCommand::Copy},
    {"ctrl_insert", Qt::Key_Insert, Qt::ControlModifier, "", TBodyCommand::Copy},
    {"ctrl_plus", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "+", TBodyCommand::ZoomIn},
    {"ctrl_equal", Qt::Key_Equal, Qt::ControlModifier, "=", TBodyCommand::ZoomIn},
    {"ctrl_minus", Qt::Key_Minus, Qt::ControlModifier, "-", TBodyCommand::ZoomOut},
    {"ctrl_0", Qt::Key_0, Qt::ControlModifier, "0", TBodyCommand::ZoomReset},
    {"ctrl_x", Qt::Key_X, Qt::ControlModifier, "\x18", TBodyCommand::Cut},
    {"shift_delete", Qt::Key_Delete, Qt::ShiftModifier, "", TBodyCommand::Cut},
    {"ctrl_v", Qt::Key_V, Qt::ControlModifier, "\x16", TBodyCommand::Paste},
    {"shift_insert", Qt::Key_Insert, Qt::ShiftModifier, "", TBodyCommand::Paste},
    {"ctrl_z", Qt::Key_Z, Qt::ControlModifier, "\x1a", TBodyCommand::Undo},
    {"ctrl_shift_z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1a",
     TBodyCommand::Redo},
    {"ctrl_y", Qt::Key_Y, Qt::ControlModifier, "\x19", TBodyCommand::Redo},
    {"ctrl_backspace", Qt::Key_Backspace, Qt::ControlModifier, "", TBodyCommand::EraseWordBefore},
    {"ctrl_delete", Qt::Key_Delete, Qt::ControlModifier, "", TBodyCommand::EraseWordAfter},
    {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", TBodyCommand::EraseBefore},
    {"shift_backspace", Qt::Key_Backspace, Qt::ShiftModifier, "\b", TBodyCommand::EraseBefore},
    {"delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", TBodyCommand::EraseAfter},
    {"return", Qt::Key_Return, Qt::NoModifier, "\r", TBodyCommand::NewLine},
    {"enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", TBodyCommand::NewLine},
    {"letter", Qt::Key_A, Qt::NoModifier, "a", TBodyCommand::Type},
    {"altgr_letter", Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, "@", TBodyCommand::Type},
    {"ctrl_letter", Qt::Key_B, Qt::ControlModifier, "\x02", TBodyCommand::None},
    {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", TBodyCommand::None},
    {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", TBodyCommand::None},
    {"function_key", Qt::Key_F5, Qt::NoModifier, "", TBodyCommand::None},
};

class BodyCommands : public testing::TestWithParam<TKeyCase> {};

TEST_P(BodyCommands, AKeyGivesItsCommand) {
  const TKeyCase& key = GetParam();
  // The event is built by hand and never sent, so no widget, focus or window is needed. Latin-1
  // turns each byte into the one character of the same code, which keeps control characters such
  // as 0x7F as they are.
  const QKeyEvent event(QEvent::KeyPress, key.key, key.modifiers, QString::fromLatin1(key.text));
  const TKeyCommand command = CommandOfKey(event);
  EXPECT_EQ(command.command, key.command);
  // Checked for every row, so a command that moves nothing must also come back without the flag.
  EXPECT_EQ(command.extend, key.extend);
}

INSTANTIATE_TEST_SUITE_P(Keys, BodyCommands, testing::ValuesIn(kKeys), TCaseName());

// Undo and Redo count as edits because they change the text, Copy does not. The lists are samples
// written by hand, so a new command is covered only once it is added to one of them.
TEST(BodyCommandEdits, OnlyTheCommandsThatChangeTheTextEdit) {
  for (const TBodyCommand command :
       {TBodyCommand::Right, TBodyCommand::TextEnd, TBodyCommand::SelectAll, TBodyCommand::Copy,
        TBodyCommand::ZoomIn, TBodyCommand::ZoomReset}) {
    // The number tells which command failed, since the checked expression reads the same on every
    // pass.
    EXPECT_FALSE(Edits(command)) << static_cast<int>(command);
  }
  for (const TBodyCommand command :
       {TBodyCommand::Cut, TBodyCommand::Paste, TBodyCommand::Undo, TBodyCommand::Redo,
        TBodyCommand::EraseBefore, TBodyCommand::NewLine, TBodyCommand::Type}) {
    EXPECT_TRUE(Edits(command)) << static_cast<int>(command);
  }
}

}  // namespace
