// The window's modes and actions on the real window: which mode a message
// opens in, what Reply makes of it, the body-changed rule, Send and the ways
// to leave. Keys go to the window's QWindow, as the window system sends them.

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/exit_status.h"
#include "message/message_reader.h"
#include "toolkit/application.h"
#include "window_fixture.h"

namespace {

// Builds a message file's text: a line for the sender, one for the date, the recipients, an empty
// line and the body. The recipients bring their own CR LF, one after each, so an empty argument
// leaves a message to nobody, with the empty line directly after the date.
std::string Message(std::string_view sender, std::string_view body,
                    std::string_view recipients = "you@example.org\r\nteam@example.org\r\n") {
  return std::string(sender) + "\r\n19-6-1999\r\n" + std::string(recipients) + "\r\n" +
         std::string(body);
}

struct TModeCase {
  const char* name;
  const char* sender;
  const char* body;
  bool compose;
  const char16_t* caption;
  bool enabled;
};

constexpr TModeCase kModeCases[] = {
    {.name = "someone else's message",
     .sender = "anna@example.org",
     .body = "Hi",
     .compose = false,
     .caption = u"&Reply",
     .enabled = true},
    {.name = "a sender without @",
     .sender = "postmaster",
     .body = "Hi",
     .compose = false,
     .caption = u"&Reply",
     .enabled = false},
    {.name = "own address in other letter case",
     .sender = "You@example.org",
     .body = "Hi",
     .compose = false,
     .caption = u"&Reply",
     .enabled = true},
    {.name = "own draft",
     .sender = "you@example.org",
     .body = "draft",
     .compose = true,
     .caption = u"&Send",
     .enabled = true},
    {.name = "own draft with an empty body",
     .sender = "you@example.org",
     .body = "",
     .compose = true,
     .caption = u"&Send",
     .enabled = false},
};

using WindowModes = TWindowTest;

TEST_F(WindowModes, OpensInTheModeOfItsSender) {
  for (const TModeCase& c : kModeCases) {
    SCOPED_TRACE(c.name);
    TForm1* form = Open("E", std::string(kOwn), Message(c.sender, c.body));
    EXPECT_EQ(form->Memo->ReadOnly(), !c.compose);
    EXPECT_EQ(form->button->Caption(), c.caption);
    EXPECT_EQ(form->button->Enabled(), c.enabled);
    // All rows run in one process, so the application is reset before the next row opens its
    // window.
    Application->ResetForTests();
  }
}

using Reply = TWindowTest;

TEST_F(Reply, AddressesTheSenderAndKeepsTheOldBodyUnderTheSeparator) {
  for (std::string_view body : {"Hello,\r\nsee you.\r\n", ""}) {
    SCOPED_TRACE(body);
    TForm1* form = Open("E", std::string(kOwn), Message("anna@example.org", body));
    ShowAndActivate();
    ASSERT_TRUE(form->button->Focused());
    // The key goes to the window and reaches Reply because the button has the focus, which the
    // line above makes sure of.
    QTest::keyClick(Window(form), Qt::Key_Return);

    EXPECT_EQ(form->dest->Items(), std::vector<std::string>{"anna@example.org"});
    EXPECT_EQ(form->from->Text(), kOwn);
    // The new body starts with an empty line for the answer, then the separator, then the old body
    // unchanged, even when that is empty.
    EXPECT_EQ(form->Memo->Text(), "\r\n--------\r\n" + std::string(body));
    EXPECT_EQ(form->Caption(), "Veltrane Mail   19-6-1999");
    EXPECT_EQ(form->button->Caption(), u"&Send");
    EXPECT_TRUE(form->button->Enabled());
    EXPECT_FALSE(form->Memo->ReadOnly());
    EXPECT_TRUE(form->Memo->Focused());
    EXPECT_EQ(form->Memo->SelStart(), 0);

    // The caret stands at 0, so the typed text fills the empty first line and the separator keeps
    // its own line.
    TypeKeys(Window(form), "Thanks");
    EXPECT_EQ(form->Memo->Text(), "Thanks\r\n--------\r\n" + std::string(body));
    // Reply only prepares the message; nothing reaches the outbox before Send.
    EXPECT_TRUE(OutboxFiles().empty());
    Application->ResetForTests();
  }
}

using BodyChanged = TWindowTest;

TEST_F(BodyChanged, EnablesSendOnlyWhileTheBodyHoldsSomething) {
  TForm1* form = Open("E", std::string(kOwn), Message(kOwn, ""));
  ShowAndActivate();
  ASSERT_TRUE(form->Memo->Focused());
  EXPECT_FALSE(form->button->Enabled());
  QTest::keyClick(Window(form), Qt::Key_X);
  EXPECT_TRUE(form->button->Enabled());
  // Deleting the one typed character disables Send again: what counts is whether the body is
  // empty, not whether it was edited.
  QTest::keyClick(Window(form), Qt::Key_Backspace);
  EXPECT_FALSE(form->button->Enabled());
}

TEST_F(BodyChanged, ChangesNothingInViewMode) {
  // A sender without "@" opens with the button disabled, so a body change that wrongly applied the
  // compose rule would show as an enabled button.
  TForm1* form = Open("E", std::string(kOwn), Message("postmaster", "Hi"));
  form->Memo->SetText("");
  form->Memo->SetText("changed by the program");
  EXPECT_FALSE(form->button->Enabled());
}

using Send = TWindowTest;

TEST_F(Send, WritesOneFilePerRecipientAndEnds) {
  TForm1* form = Open("E", std::string(kOwn),
                      Message(kOwn, "Agenda\r\n", "anna@example.org\r\nbob@example.org\r\n"));
  ShowAndActivate();
  // Alt+S is the access key in "&Send", so it works while the focus is elsewhere in the window.
  QTest::keyClick(Window(form), Qt::Key_S, Qt::AltModifier);

  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Application->ExitCode(), ExitStatus::Success);
  const std::vector<std::string> files = OutboxFiles();
  // An ASSERT, since the lines below index both files.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files[0].starts_with("anna@example.org_")) << files[0];
  EXPECT_TRUE(files[1].starts_with("bob@example.org_")) << files[1];
  const TMessageRecord sent = ReadMessageFile(OutboxPath() + "/" + files[1]);
  EXPECT_EQ(sent.sender, kOwn);
  // Each file names only its own recipient, although the message was addressed to two.
  EXPECT_EQ(sent.recipients, std::vector<std::string>{"bob@example.org"});
  EXPECT_EQ(sent.body, "Agenda\r\n");
}

// Clicks that wait in the queue behind an end request do nothing: a double
// click on Send delivers once, and a click after Escape delivers nothing.
TEST_F(Send, ClicksQueuedBehindTheEndDoNothing) {
  struct TCase {
    const char* name;
    bool escapeFirst;
    size_t files;
  };
  // In the first row the first click delivers and ends, and the second must add no file; in the
  // second row Escape has already ended the program, so neither click may deliver.
  for (const TCase& c :
       {TCase{"double click on Send", false, 1}, TCase{"click after Escape", true, 0}}) {
    SCOPED_TRACE(c.name);
    TForm1* form = Open("E", std::string(kOwn), Message(kOwn, "Agenda", "anna@example.org\r\n"));
    ShowAndActivate();
    if (c.escapeFirst) {
      QTest::keyClick(Window(form), Qt::Key_Escape);
    }
    const QPoint centre = form->button->Widget()->rect().center();
    QTest::mouseClick(form->button->Widget(), Qt::LeftButton, {}, centre);
    QTest::mouseClick(form->button->Widget(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(OutboxFiles().size(), c.files);
    // The outbox is shared by the rows, and the first row's file would be counted in the second.
    EmptyOutbox();
    Application->ResetForTests();
  }
}

// A Send to nobody says so in the window's language and keeps the window and
// its text; an empty entry, as a NUL byte's line makes, is a recipient.
TEST_F(Send, ToNoRecipientSaysSoAndKeepsTheText) {
  const struct {
    const char* language;
    std::string_view words;
  } cases[] = {
      {"N", "Het bericht heeft geen ontvangers."},
      {"F", "Le message n’a aucun destinataire."},
      {"E", "The message has no recipients. Nothing was sent."},
      {"D", "Die Nachricht hat keine Empfänger."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    TForm1* form = Open(c.language, std::string(kOwn), Message(kOwn, "draft", ""));
    // Error texts pile up over the rows, so each row checks that exactly one was added.
    const std::size_t shown = ErrorTexts().size();
    form->button->Click();
    ASSERT_EQ(ErrorTexts().size(), shown + 1);
    EXPECT_NE(ErrorTexts().back().find(c.words), std::string::npos) << ErrorTexts().back();
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(form->Memo->Text(), "draft");
    EXPECT_TRUE(OutboxFiles().empty());
    Application->ResetForTests();
  }

  // The explicit length of 3 keeps the NUL: built from the bare literal, the string would end
  // before it and the message would have no recipients at all. With it there is one empty entry,
  // and one file is written without an error.
  TForm1* form = Open("E", std::string(kOwn), Message(kOwn, "draft", std::string("\0\r\n", 3)));
  const std::size_t shown = ErrorTexts().size();
  form->button->Click();
  EXPECT_EQ(ErrorTexts().size(), shown);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(OutboxFiles().size(), 1u);
}

TEST_F(Send, FailureKeepsTheWindowAndItsContentForAnotherTry) {
  // Without its directory the outbox can't be written to, which makes Send fail.
  std::filesystem::remove(OutboxPath());
  TForm1* form = Open("E", std::string(kOwn), Message("anna@example.org", "Hello"));
  ShowAndActivate();
  QTest::keyClick(Window(form), Qt::Key_Return);
  TypeKeys(Window(form), "Answer");
  QTest::keyClick(Window(form), Qt::Key_S, Qt::AltModifier);

  const std::vector<std::string> texts = ErrorTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(OutboxPath()), std::string::npos) << texts[0];
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(form->Memo->Text(), "Answer\r\n--------\r\nHello");
  EXPECT_EQ(form->dest->Items(), std::vector<std::string>{"anna@example.org"});

  // With the directory back, a second click on the same window sends the kept answer.
  std::filesystem::create_directory(OutboxPath());
  form->button->Click();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(OutboxFiles().size(), 1u);
}

// The program's own words follow the window's language; the file's name and
// the system's reason stay as the system gives them.
TEST_F(Send, TheErrorBoxSpeaksTheWindowsLanguage) {
  // The file's name stands between `start` and `beforeReason`, and the system's reason follows. In
  // English the text reads "Cannot open ", the path, ": ", then the reason and a full stop.
  struct TCase {
    const char* language;
    std::string_view start;
    std::string_view beforeReason;
  };
  const TCase cases[] = {
      {"N", "Kan ", " niet openen: "},
      {"F", "Impossible d’ouvrir ", "\u00A0: "},
      {"E", "Cannot open ", ": "},
      {"D", "", " kann nicht geöffnet werden: "},
  };
  std::filesystem::remove(OutboxPath());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.language);
    TForm1* form = Open(c.language, std::string(kOwn), Message(kOwn, "draft"));
    form->button->Click();
    ASSERT_FALSE(ErrorTexts().empty());
    const std::string text = ErrorTexts().back();
    EXPECT_TRUE(text.starts_with(c.start)) << text;
    // The reason is taken from strerror in the same process, so the expected words match whatever
    // language the system's messages are in.
    EXPECT_NE(text.find(std::string(c.beforeReason) + std::strerror(ENOENT) + "."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(OutboxPath()), std::string::npos) << text;
    Application->ResetForTests();
  }
}

using Leave = TWindowTest;

TEST_F(Leave, EscapeEndsWithoutWritingInEitherMode) {
  // The first sender opens the message for reading, the second as an own draft that could be sent;
  // Escape must leave both unsent.
  for (std::string_view sender : {"anna@example.org", "you@example.org"}) {
    SCOPED_TRACE(sender);
    TForm1* form = Open("E", std::string(kOwn), Message(sender, "Hello"));
    ShowAndActivate();
    QTest::keyClick(Window(form), Qt::Key_Escape);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Application->ExitCode(), ExitStatus::Success);
    EXPECT_TRUE(OutboxFiles().empty());
    Application->ResetForTests();
  }
}

TEST_F(Leave, AnEscapeReleasedWithoutItsPressKeepsTheWindow) {
  TForm1* form = Open("E", std::string(kOwn), Message(kOwn, "typed"));
  ShowAndActivate();
  // Sends the release alone, with no press before it in this window. Leaving depends on the press,
  // so the draft stays open with its text.
  QTest::keyRelease(Window(form), Qt::Key_Escape);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(form->Memo->Text(), "typed");
}

}  // namespace
