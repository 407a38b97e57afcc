#pragma once
// Opens the real message window in this process on a message file written for
// the test, with an empty outbox beside it. Error boxes are recorded instead
// of shown.

#include <QFont>
#include <QRect>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "error_boxes.h"
#include "temp_directory.h"
#include "window/unit1.h"

class QWindow;

// The user's own address in the tests' launches.
inline constexpr std::string_view kOwn = "you@example.org";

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
// Where the window system sends the form's keys.
QWindow* Window(const TForm1* form);
QRect Bounds(const TControl* control);
// Every control lies inside the client area and none overlaps another.
void ExpectNoOverlapInsideTheWindow(const TForm1* form);

// Sets the application's font for as long as it lives, then puts back the
// one before.
class TApplicationFont {
 public:
  explicit TApplicationFont(const QFont& font);
  ~TApplicationFont();
  TApplicationFont(const TApplicationFont&) = delete;
  TApplicationFont& operator=(const TApplicationFont&) = delete;
  const QFont& Usual() const { return usual; }

 private:
  QFont usual;
};

// The desktop's font family at the pixel size whose line is this high, so
// that the window's figures do not depend on the desktop a test runs on.
QFont FontWithLineHeight(int lineHeight);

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
  // Removes everything in the outbox, for the next case of a table.
  void EmptyOutbox() const;

  // The texts of the error boxes shown so far.
  std::vector<std::string> ErrorTexts() const;

  TTempDirectory scratch;
  TErrorBoxRecorder errorBoxes;
  // Whether the last Open ran the start-up through without an error.
  bool created = false;
};
