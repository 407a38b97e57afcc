// Where the focus goes: away from controls that offer nothing, by mouse and by
// the keyboard paths of the window (Tab, arrows on the button, Enter, Space,
// the access letter alone and with Alt).

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <filesystem>

#include "toolkit/application.h"
#include "window_fixture.h"

namespace {

// Tables pair a way of opening the window with an input and the control that should have the focus
// afterwards. The opening selects the message text and the target selects a control of the form,
// so the rows hold plain values and a test turns them into a live window and a widget. Tests open
// through OpenShown before sending input or asking for the focus. A test that loops over cases
// ends each pass with Application->ResetForTests(), and the next pass works on the form it opens
// itself.
enum class TOpening { ViewWithReply, ViewWithoutReply, Compose };
enum class TTarget { From, Dest, Memo, Button };

std::string MessageFor(TOpening opening) {
  switch (opening) {
    case TOpening::ViewWithReply:
      return "anna@example.org\r\ndate\r\nyou@example.org\r\n\r\nHello";
    case TOpening::ViewWithoutReply:
      return "postmaster\r\ndate\r\nyou@example.org\r\n\r\nHello";
    case TOpening::Compose:
      return "you@example.org\r\ndate\r\nanna@example.org\r\n\r\nDraft";
  }
  // The switch has no default, so a compiler can warn about an enumerator without a case; this
  // return covers a value outside the enumeration.
  return {};
}

TWinControl* ControlOf(TForm1* form, TTarget target) {
  switch (target) {
    case TTarget::From:
      return form->from;
    case TTarget::Dest:
      return form->dest;
    case TTarget::Memo:
      return form->Memo;
    case TTarget::Button:
      return form->button;
  }
  // Callers dereference the result at once, so a new target needs its own case above.
  return nullptr;
}

class FocusRules : public TWindowTest {
 protected:
  // In Qt a widget has the keyboard focus only while its window is active, so showing and
  // activating come before the form is handed to a test.
  TForm1* OpenShown(TOpening opening) {
    TForm1* form = Open("E", std::string(kOwn), MessageFor(opening));
    ShowAndActivate();
    return form;
  }
};

struct TClickCase {
  const char* name;
  TOpening opening;
  TTarget clicked;
  TTarget expected;
};

// Where clicked and expected are the same, the control keeps the focus; where they differ, it
// passes the focus on.
constexpr TClickCase kClickCases[] = {
    {"view: memo hands on to Reply", TOpening::ViewWithReply, TTarget::Memo, TTarget::Button},
    {"view: from hands on to Reply", TOpening::ViewWithReply, TTarget::From, TTarget::Button},
    {"view: dest hands on to Reply", TOpening::ViewWithReply, TTarget::Dest, TTarget::Button},
    {"view without Reply: memo keeps it", TOpening::ViewWithoutReply, TTarget::Memo, TTarget::Memo},
    {"view without Reply: from keeps it", TOpening::ViewWithoutReply, TTarget::From, TTarget::From},
    {"view without Reply: dest keeps it", TOpening::ViewWithoutReply, TTarget::Dest, TTarget::Dest},
    {"compose: from hands back to memo", TOpening::Compose, TTarget::From, TTarget::Memo},
    {"compose: dest hands back to memo", TOpening::Compose, TTarget::Dest, TTarget::Memo},
};

TEST_F(FocusRules, AClickedControlWithNothingToOfferHandsTheFocusOn) {
  for (const TClickCase& c : kClickCases) {
    SCOPED_TRACE(c.name);
    TForm1* form = OpenShown(c.opening);
    // The event goes straight to the widget, at its centre because no position is given, so the
    // layout of the window plays no part.
    QTest::mouseClick(ControlOf(form, c.clicked)->Widget(), Qt::LeftButton);
    EXPECT_TRUE(ControlOf(form, c.expected)->Focused());
    Application->ResetForTests();
  }
}

struct TFirstFocusCase {
  TOpening opening;
  TTarget expected;
};

constexpr TFirstFocusCase kFirstFocusCases[] = {
    {TOpening::ViewWithReply, TTarget::Button},
    {TOpening::ViewWithoutReply, TTarget::Memo},
    {TOpening::Compose, TTarget::Memo},
};

TEST_F(FocusRules, TheFirstFocusFollowsTheRules) {
  for (const TFirstFocusCase& c : kFirstFocusCases) {
    // These cases have no name, so the trace shows the enumerator's number: 0 with Reply, 1
    // without Reply, 2 composing.
    SCOPED_TRACE(static_cast<int>(c.opening));
    TForm1* form = OpenShown(c.opening);
    EXPECT_TRUE(ControlOf(form, c.expected)->Focused());
    Application->ResetForTests();
  }
}

TEST_F(FocusRules, TabMovesBetweenMemoAndButtonOnly) {
  TForm1* form = OpenShown(TOpening::Compose);
  ASSERT_TRUE(form->Memo->Focused());
  QTest::keyClick(Window(form), Qt::Key_Tab);
  EXPECT_TRUE(form->button->Focused());
  QTest::keyClick(Window(form), Qt::Key_Tab);
  EXPECT_TRUE(form->Memo->Focused());
  // Shift+Tab reaches Qt as Backtab with Shift held. With two stops it goes from the memo back to
  // the button, as Tab does.
  QTest::keyClick(Window(form), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(form->button->Focused());
  // A Tab taken as typing would have changed the draft.
  EXPECT_EQ(form->Memo->Text(), "Draft");
}

TEST_F(FocusRules, EnterInTheMemoStartsALine) {
  TForm1* form = OpenShown(TOpening::Compose);
  // Position 5 is just behind the five letters of "Draft", so Return and "x" give "Draft\r\nx";
  // the memo's text has CR LF line ends.
  form->Memo->SetSelStart(5);
  QTest::keyClick(Window(form), Qt::Key_Return);
  TypeKeys(Window(form), "x");
  EXPECT_EQ(form->Memo->Text(), "Draft\r\nx");
  EXPECT_FALSE(Application->Terminated());
}

struct TArrowCase {
  const char* name;
  TOpening opening;
  Qt::Key key;
  TTarget expected;
};

// From the button the arrows walk dest, from, Memo, button; the focus rules
// then hand a control with nothing to offer on.
constexpr TArrowCase kArrowCases[] = {
    {"compose: right wraps to dest, which hands to memo", TOpening::Compose, Qt::Key_Right,
     TTarget::Memo},
    {"compose: left goes to memo", TOpening::Compose, Qt::Key_Left, TTarget::Memo},
    {"compose: down wraps to dest, then memo", TOpening::Compose, Qt::Key_Down, TTarget::Memo},
    {"view: right wraps to dest, which hands to the button", TOpening::ViewWithReply, Qt::Key_Right,
     TTarget::Button},
    {"view: up lands on read-only memo, back to button", TOpening::ViewWithReply, Qt::Key_Up,
     TTarget::Button},
};

TEST_F(FocusRules, ArrowsOnTheButtonWalkTheWholeTabOrder) {
  for (const TArrowCase& c : kArrowCases) {
    SCOPED_TRACE(c.name);
    TForm1* form = OpenShown(c.opening);
    form->button->SetFocus();
    // Composing starts in the memo, which is also the expected end of those cases. Without this
    // stop, an arrow that only moved the text cursor there would pass for a walk.
    ASSERT_TRUE(form->button->Focused());
    QTest::keyClick(Window(form), c.key);
    EXPECT_TRUE(ControlOf(form, c.expected)->Focused());
    Application->ResetForTests();
  }
}

enum class TPress { Enter, Space, LetterAlone, LowerLetterAlone, AltLetter };

struct TPressCase {
  const char* name;
  TPress press;
  // True leaves the focus in the memo, where composing starts; false moves it to the button before
  // the press.
  bool fromMemo;
};

constexpr TPressCase kPressCases[] = {
    {"Enter on the button", TPress::Enter, false},
    {"Space on the button", TPress::Space, false},
    {"the access letter alone on the button", TPress::LetterAlone, false},
    {"the access letter in lower case on the button", TPress::LowerLetterAlone, false},
    {"Alt and the access letter from the memo", TPress::AltLetter, true},
};

// The access letter is S because OpenShown opens the window in English, where the button reads
// "&Send"; another language would need another key.
void PressButton(QWindow* window, TPress press) {
  switch (press) {
    case TPress::Enter:
      QTest::keyClick(window, Qt::Key_Return);
      return;
    case TPress::Space:
      QTest::keyClick(window, Qt::Key_Space);
      return;
    case TPress::LetterAlone:
      QTest::keyClick(window, Qt::Key_S, Qt::ShiftModifier);
      return;
    case TPress::LowerLetterAlone:
      QTest::keyClick(window, 's');
      return;
    case TPress::AltLetter:
      QTest::keyClick(window, Qt::Key_S, Qt::AltModifier);
      return;
  }
}

TEST_F(FocusRules, EveryKeyboardPathPressesSend) {
  for (const TPressCase& c : kPressCases) {
    SCOPED_TRACE(c.name);
    TForm1* form = OpenShown(TOpening::Compose);
    if (!c.fromMemo) {
      form->button->SetFocus();
    }
    PressButton(Window(form), c.press);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(OutboxFiles().size(), 1u);
    // The letter must press the button without also landing in the text.
    EXPECT_EQ(form->Memo->Text(), "Draft");
    // The next pass again expects exactly one file, so this one must be gone by then.
    EmptyOutbox();
    Application->ResetForTests();
  }
}

// The counterpart of the lower-case press on the button: the same key with the focus in the memo
// extends "Draft" to "Drafts" and sends nothing.
TEST_F(FocusRules, AnAccessLetterTypedInTheMemoIsText) {
  TForm1* form = OpenShown(TOpening::Compose);
  form->Memo->SetSelStart(5);
  TypeKeys(Window(form), "s");
  EXPECT_EQ(form->Memo->Text(), "Drafts");
  EXPECT_FALSE(Application->Terminated());
}

}  // namespace
