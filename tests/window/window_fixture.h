#pragma once
// Opens the real message window in this process on a message file written for
// the test, with an empty outbox beside it. Error boxes are recorded instead
// of shown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_directory.h"
#include "window/unit1.h"

class QWindow;

// A colleague's message to the user and a team, two recipients so that `dest`
// shows more than one row.
inline constexpr std::string_view kColleagueMessage =
    "anna.berg@example.org\r\n"
    "19-6-1999 14:05:33\r\n"
    "you@example.org\r\n"
    "team@example.org\r\n"
    "\r\n"
    "Hello,\r\nsee you at ten.\r\n";

// Types ASCII text key by key into whatever has the focus in the window.
void TypeKeys(QWindow* window, std::string_view text);

class TWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the start-up on these launch arguments; the message file is written
  // first unless messageFile names one already.
  TForm1* Open(std::string language, std::string ownAddress, std::string_view messageBytes);
  TForm1* OpenWithArguments(std::vector<std::string> arguments);
  // Shows the window as the event loop would and waits until it is active.
  void ShowAndActivate();

  std::string MessagePath() const { return (scratch.Path() / "message.vtmsg").string(); }
  std::string OutboxPath() const { return (scratch.Path() / "outbox").string(); }
  std::vector<std::string> OutboxFiles() const;

  TTempDirectory scratch;
  std::vector<std::string> errorBoxes;
  // Whether the last Open ran the start-up through without an error.
  bool created = false;
};
