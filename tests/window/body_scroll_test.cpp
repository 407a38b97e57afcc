// Reading a long body by keyboard: where the focus is on a control with no use
// of its own for Page Up, Page Down, Ctrl+Home and Ctrl+End (the button, the
// read-only sender), they scroll the body and leave the focus and the body's
// text cursor where they were; in the body and in the recipient list they keep
// their own meaning.

#include <QAbstractScrollArea>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <string>

#include "toolkit/application.h"
#include "window_fixture.h"

namespace {

// Lines enough for many pages of the body.
std::string LongBody() {
  std::string body;
  for (int line = 1; line <= 300; ++line) {
    body += "Line " + std::to_string(line) + " of a long message.\r\n";
  }
  return body;
}

// Recipients one per line, the last without its line end.
std::string MessageFrom(std::string_view sender, std::string_view recipients) {
  return std::string(sender) + "\r\ndate\r\n" + std::string(recipients) + "\r\n\r\n" + LongBody();
}

int BodyScroll(const TForm1* form) {
  return static_cast<QAbstractScrollArea*>(form->Memo->Widget())->verticalScrollBar()->value();
}

int BodyScrollEnd(const TForm1* form) {
  return static_cast<QAbstractScrollArea*>(form->Memo->Widget())->verticalScrollBar()->maximum();
}

class BodyScrolling : public TWindowTest {
 protected:
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window(Form1), key, modifiers);
  }
};

TEST_F(BodyScrolling, FromTheButtonThePagingKeysScrollTheBodyAndNothingElse) {
  TForm1* form = Open("E", std::string(kOwn), MessageFrom("anna@example.org", "you@example.org"));
  ShowAndActivate();
  ASSERT_TRUE(form->button->Focused());
  ASSERT_GT(BodyScrollEnd(form), 0) << "the body fits: nothing to scroll";
  const int cursor = form->Memo->SelStart();

  Press(Qt::Key_PageDown);
  const int onePage = BodyScroll(form);
  EXPECT_GT(onePage, 0);
  Press(Qt::Key_PageDown);
  EXPECT_GT(BodyScroll(form), onePage);
  Press(Qt::Key_PageUp);
  EXPECT_EQ(BodyScroll(form), onePage);
  Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(BodyScroll(form), BodyScrollEnd(form));
  Press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(BodyScroll(form), 0);

  EXPECT_TRUE(form->button->Focused());
  EXPECT_EQ(form->Memo->SelStart(), cursor);
  EXPECT_FALSE(Application->Terminated());
  // Still the button's own keys: Return replies.
  Press(Qt::Key_Return);
  EXPECT_EQ(form->dest->Items(), std::vector<std::string>{"anna@example.org"});
}

// Home and End alone, and the paging keys with Alt, Ctrl or Shift, are not
// paging the body.
TEST_F(BodyScrolling, OtherKeysOnTheButtonDoNotScroll) {
  TForm1* form = Open("E", std::string(kOwn), MessageFrom("anna@example.org", "you@example.org"));
  ShowAndActivate();
  Press(Qt::Key_End);
  Press(Qt::Key_PageDown, Qt::AltModifier);
  Press(Qt::Key_PageDown, Qt::ControlModifier);
  Press(Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(BodyScroll(form), 0);
  EXPECT_TRUE(form->button->Focused());
}

// Without Reply the clicked sender keeps the focus (it has nothing to hand
// on to); the paging keys scroll the body from there.
TEST_F(BodyScrolling, FromTheReadOnlySenderThePagingKeysScrollTheBody) {
  TForm1* form = Open("E", std::string(kOwn), MessageFrom("postmaster", "you@example.org"));
  ShowAndActivate();
  QTest::mouseClick(form->from->Widget(), Qt::LeftButton);
  ASSERT_TRUE(form->from->Focused());
  const int cursor = form->Memo->SelStart();
  Press(Qt::Key_PageDown);
  EXPECT_GT(BodyScroll(form), 0);
  Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(BodyScroll(form), BodyScrollEnd(form));
  EXPECT_TRUE(form->from->Focused());
  EXPECT_EQ(form->Memo->SelStart(), cursor);
}

// In the body the keys move its text cursor, as in any text; in the list they
// move through its rows.
TEST_F(BodyScrolling, InTheBodyAndTheListTheKeysKeepTheirOwnMeaning) {
  {
    SCOPED_TRACE("composing");
    TForm1* form = Open("E", std::string(kOwn), MessageFrom(kOwn, "anna@example.org"));
    ShowAndActivate();
    ASSERT_TRUE(form->Memo->Focused());
    Press(Qt::Key_PageDown);
    EXPECT_GT(form->Memo->SelStart(), 0);
    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form->Memo->SelStart(), static_cast<int>(LongBody().size() - 300));
    Application->ResetForTests();
  }
  {
    SCOPED_TRACE("the list without Reply");
    TForm1* form =
        Open("E", std::string(kOwn),
             MessageFrom("postmaster", "a@example.org\r\nb@example.org\r\nc@example.org"));
    ShowAndActivate();
    QTest::mouseClick(form->dest->Widget(), Qt::LeftButton);
    ASSERT_TRUE(form->dest->Focused());
    auto* list = static_cast<QListWidget*>(form->dest->Widget());
    list->setCurrentRow(0);
    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(BodyScroll(form), 0);
  }
}

}  // namespace
