// The form's keyboard as a window system delivers it to the window: Tab
// between tab stops, the keys that press a focused button, Alt plus its
// access letter from anywhere, arrows through the whole tab order, key
// preview with a release only after its press, and exceptions from handlers.

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"
#include "error_boxes.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace {

// Created out of tab order, so that the order comes from TabOrder alone.
class TKeyForm : public TForm {
 public:
  // By TabOrder the controls stand as list, edit, memo, button. The list and the edit are no tab
  // stops, so Tab knows only the memo and the button, while the arrows pass through all four.
  TKeyForm() {
    SetBounds(0, 0, 320, 240);
    memo = Add<TMemo>();
    memo->SetBounds(8, 56, 300, 100);
    memo->SetTabOrder(2);
    button = Add<TButton>();
    button->SetBounds(8, 170, 75, 25);
    button->SetTabOrder(3);
    button->SetCaption(u"&Send");
    list = Add<TListBox>();
    list->SetBounds(8, 8, 100, 40);
    list->SetTabStop(false);
    list->SetTabOrder(0);
    edit = Add<TEdit>();
    edit->SetBounds(120, 8, 100, 21);
    edit->SetTabStop(false);
    edit->SetTabOrder(1);
    SetKeyPreview(true);
    SetActiveControl(memo);

    // Counts before it throws, so a click whose handler fails is still in the count.
    button->OnClick = [this] {
      ++clicks;
      if (clickThrows) {
        throw std::runtime_error("Cannot write outbox/a.vtmsg: No space left on device.");
      }
    };
    // The key is recorded first and then set to 0 through the reference, which keeps it from the
    // focused control. With swallowedKey left at 0 no key is taken away.
    OnKeyUp = [this](int& key, TShiftState) {
      keysUp.push_back(key);
      if (key == swallowedKey) {
        key = 0;
      }
    };
    // Activation and focus write to one list, so that a test can check their order against each
    // other.
    OnActivate = [this] { events.push_back("activate"); };
    memo->OnEnter = [this] { events.push_back("enter memo"); };
    button->OnEnter = [this] { events.push_back("enter button"); };
    list->OnEnter = [this] { events.push_back("enter list"); };
    edit->OnEnter = [this] { events.push_back("enter edit"); };
  }

  // Compares Qt's focus widget with the widgets of the four controls. "none" also stands for a
  // focus in another window.
  std::string FocusedName() const {
    const QWidget* focused = QApplication::focusWidget();
    // The first pair spells out its type, and the braces after it take theirs from it.
    for (const auto& [control, name] : {std::pair<TWinControl*, std::string>{memo, "memo"},
                                        {button, "button"},
                                        {list, "list"},
                                        {edit, "edit"}}) {
      if (control->Widget() == focused) {
        return name;
      }
    }
    return "none";
  }

  TMemo* memo;
  TButton* button;
  TListBox* list;
  TEdit* edit;
  int clicks = 0;
  bool clickThrows = false;
  int swallowedKey = 0;
  std::vector<int> keysUp;
  std::vector<std::string> events;
};

class KeyboardTest : public ::testing::Test {
 protected:
  // Application is shared by the tests, so it is reset before the form is made. The title set here
  // is the one expected on the error box. The wait matters because keys reach a control only
  // through an active window.
  void SetUp() override {
    Application->ResetForTests();
    Application->SetTitle(u"Veltrane Test");
    form = std::make_unique<TKeyForm>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
  }

  // Keys sent to the window instead of a widget leave it to Qt to find the receiver, as with real
  // input.
  QWindow* Window() const { return form->Widget()->windowHandle(); }

  void Click(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window(), key, modifiers);
  }

  void ClickMouseOn(const TControl& control) {
    // The centre is in the control's coordinates and the window expects its own, hence the mapping
    // through the form's widget.
    const QPoint centre = control.Widget()->rect().center();
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier,
                      control.Widget()->mapTo(form->Widget(), centre));
  }

  void FocusButton() {
    form->button->SetFocus();
    ASSERT_EQ(form->FocusedName(), "button");
  }

  std::unique_ptr<TKeyForm> form;
  TErrorBoxRecorder recorder;
};

TEST_F(KeyboardTest, TheFirstActivationComesBeforeTheFirstFocus) {
  // Both events come from showing the form in SetUp; the test itself does nothing to cause them.
  EXPECT_EQ(form->events, (std::vector<std::string>{"activate", "enter memo"}));
  EXPECT_EQ(form->FocusedName(), "memo");
}

// One key and the control that has the focus after it. The steps share a form, so each starts
// where the one before it ended.
struct TFocusStep {
  std::string_view name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::string_view focused;
};

TEST_F(KeyboardTest, TabMovesBetweenTabStopsOnly) {
  // The focus starts in the memo and goes to the button, round to the memo, back to the button and
  // back to the memo. Going backwards is tried both as Tab with Shift and as Backtab, since a
  // window system may send either.
  constexpr TFocusStep kSteps[] = {
      {.name = "tab", .key = Qt::Key_Tab, .modifiers = Qt::NoModifier, .focused = "button"},
      {.name = "tab wraps", .key = Qt::Key_Tab, .modifiers = Qt::NoModifier, .focused = "memo"},
      {.name = "shift tab",
       .key = Qt::Key_Tab,
       .modifiers = Qt::ShiftModifier,
       .focused = "button"},
      {.name = "backtab",
       .key = Qt::Key_Backtab,
       .modifiers = Qt::ShiftModifier,
       .focused = "memo"},
  };
  for (const TFocusStep& step : kSteps) {
    Click(step.key, step.modifiers);
    EXPECT_EQ(form->FocusedName(), step.focused) << step.name;
  }
  // The memo had the focus for two of the steps and must not have taken a Tab as text.
  EXPECT_TRUE(form->memo->IsEmpty());
}

// With the memo disabled, left from the button skips it and ends on the edit, which the arrows
// reach though it is no tab stop.
struct TArrowCase {
  std::string_view name;
  Qt::Key key;
  bool memoEnabled;
  std::string_view focused;
};

// From the button, the last control, forward wraps to the first.
constexpr TArrowCase kArrowCases[] = {
    {.name = "right", .key = Qt::Key_Right, .memoEnabled = true, .focused = "list"},
    {.name = "down", .key = Qt::Key_Down, .memoEnabled = true, .focused = "list"},
    {.name = "left", .key = Qt::Key_Left, .memoEnabled = true, .focused = "memo"},
    {.name = "up", .key = Qt::Key_Up, .memoEnabled = true, .focused = "memo"},
    {.name = "left_past_disabled", .key = Qt::Key_Left, .memoEnabled = false, .focused = "edit"},
};

class KeyboardArrowTest : public KeyboardTest, public ::testing::WithParamInterface<TArrowCase> {};

TEST_P(KeyboardArrowTest, ArrowsOnTheButtonMoveThroughEveryControl) {
  // The memo has the focus at this point, so it is disabled before the focus is moved to the
  // button.
  form->memo->SetEnabled(GetParam().memoEnabled);
  FocusButton();
  Click(GetParam().key);
  EXPECT_EQ(form->FocusedName(), GetParam().focused);
  EXPECT_EQ(form->clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyboardArrowTest, ::testing::ValuesIn(kArrowCases),
                         TCaseName());

TEST_F(KeyboardTest, ArrowsInTheMemoMoveTheCursorNotTheFocus) {
  form->memo->SetText("ab\r\ncd");
  form->memo->SetSelStart(1);
  Click(Qt::Key_Right);
  Click(Qt::Key_Down);
  Click(Qt::Key_Left);
  EXPECT_EQ(form->FocusedName(), "memo");
  // The line break counts as one position: from 1 right to 2, down to 5 at the end of the second
  // line, and left to 4.
  EXPECT_EQ(form->memo->SelStart(), 4);
}

struct TClickCase {
  std::string_view name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int clicks;
};

// On the focused button the access letter works plain, with Shift and with Alt, but not with
// Control. Each row runs on a form of its own, so its count starts at 0.
constexpr TClickCase kClickCases[] = {
    {.name = "return", .key = Qt::Key_Return, .modifiers = Qt::NoModifier, .clicks = 1},
    {.name = "keypad_enter", .key = Qt::Key_Enter, .modifiers = Qt::KeypadModifier, .clicks = 1},
    {.name = "space", .key = Qt::Key_Space, .modifiers = Qt::NoModifier, .clicks = 1},
    {.name = "access_letter", .key = Qt::Key_S, .modifiers = Qt::NoModifier, .clicks = 1},
    {.name = "access_letter_shifted",
     .key = Qt::Key_S,
     .modifiers = Qt::ShiftModifier,
     .clicks = 1},
    {.name = "alt_access_letter", .key = Qt::Key_S, .modifiers = Qt::AltModifier, .clicks = 1},
    {.name = "other_letter", .key = Qt::Key_E, .modifiers = Qt::NoModifier, .clicks = 0},
    {.name = "alt_other_letter", .key = Qt::Key_E, .modifiers = Qt::AltModifier, .clicks = 0},
    {.name = "ctrl_access_letter", .key = Qt::Key_S, .modifiers = Qt::ControlModifier, .clicks = 0},
    {.name = "escape", .key = Qt::Key_Escape, .modifiers = Qt::NoModifier, .clicks = 0},
};

class KeyboardClickTest : public KeyboardTest, public ::testing::WithParamInterface<TClickCase> {};

TEST_P(KeyboardClickTest, KeysOnTheFocusedButton) {
  FocusButton();
  Click(GetParam().key, GetParam().modifiers);
  EXPECT_EQ(form->clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyboardClickTest, ::testing::ValuesIn(kClickCases),
                         TCaseName());

TEST_F(KeyboardTest, EnterClicksOnPressOnceWhileHeldAndSpaceOnRelease) {
  FocusButton();
  QTest::keyPress(Window(), Qt::Key_Return);
  EXPECT_EQ(form->clicks, 1);
  // A second press without a release between them stands for a key held down; the count must stay
  // at 1.
  QTest::keyPress(Window(), Qt::Key_Return);
  QTest::keyRelease(Window(), Qt::Key_Return);
  EXPECT_EQ(form->clicks, 1);
  QTest::keyPress(Window(), Qt::Key_Space);
  EXPECT_EQ(form->clicks, 1);
  QTest::keyRelease(Window(), Qt::Key_Space);
  EXPECT_EQ(form->clicks, 2);
}

TEST_F(KeyboardTest, AltAccessLetterClicksFromTheMemoWithoutTypingIt) {
  // The typed a shows that the memo does take keys, so the missing s below is due to Alt alone.
  Click(Qt::Key_A);
  Click(Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(form->clicks, 1);
  EXPECT_EQ(form->memo->Text(), "a");
  EXPECT_EQ(form->FocusedName(), "memo");
}

TEST_F(KeyboardTest, AltAccessLetterOfADisabledButtonDoesNothing) {
  form->button->SetEnabled(false);
  Click(Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(form->clicks, 0);
  // The letter finds no button to click, yet it must not fall through to the memo as text either.
  EXPECT_TRUE(form->memo->IsEmpty());
}

TEST_F(KeyboardTest, EnterInTheMemoStartsANewLine) {
  Click(Qt::Key_A);
  Click(Qt::Key_Return);
  Click(Qt::Key_B);
  // S is the button's access letter, but without Alt and with the focus in the memo it is plain
  // text.
  Click(Qt::Key_S);
  EXPECT_EQ(form->memo->Text(), "a\r\nbs");
  EXPECT_EQ(form->clicks, 0);
}

TEST_F(KeyboardTest, AKeyUpIsPreviewedOnlyAfterItsPress) {
  // A release with no press before it, as when the key went down in another window.
  QTest::keyRelease(Window(), Qt::Key_Escape);
  EXPECT_TRUE(form->keysUp.empty());
  Click(Qt::Key_Escape);
  // Exactly one entry, so the lone release was dropped and not merely reported late.
  EXPECT_EQ(form->keysUp, std::vector<int>{VK_ESCAPE});
}

TEST_F(KeyboardTest, ThePreviewSeesTheKeyBeforeTheFocusedControl) {
  FocusButton();
  // Space clicks on its release, and the preview sees that release first. Once the key is set to 0
  // there, nothing is left for the button to act on.
  form->swallowedKey = VK_SPACE;
  Click(Qt::Key_Space);
  EXPECT_EQ(form->keysUp, std::vector<int>{VK_SPACE});
  EXPECT_EQ(form->clicks, 0);
}

TEST_F(KeyboardTest, AnExceptionFromAHandlerReachesTheErrorBoxAndGoesNoFurther) {
  form->clickThrows = true;
  FocusButton();
  // Enter clicks on the press, so the exception is thrown while this event is being delivered.
  QTest::keyPress(Window(), Qt::Key_Return);
  EXPECT_EQ(recorder.Boxes(),
            (std::vector<TErrorBox>{
                {"Veltrane Test", "Cannot write outbox/a.vtmsg: No space left on device."}}));
  // The box took the Escape press that closed it; only the release comes here.
  QTest::keyRelease(Window(), Qt::Key_Escape);
  EXPECT_TRUE(form->keysUp.empty());
  EXPECT_TRUE(form->Visible());
  form->clickThrows = false;
  Click(Qt::Key_Space);
  // The failed click counts as the first. The second shows that the button still works after the
  // exception.
  EXPECT_EQ(form->clicks, 2);
}

// The same with the real error box, closed by an Escape sent to the box.
TEST_F(KeyboardTest, TheEscapeThatClosesTheErrorBoxIsNotThisWindowsKey) {
  Application->SetErrorPresenter({});
  form->clickThrows = true;
  FocusButton();
  // Has to be in place before the press, because the box opens and is closed again while that
  // press is still being handled.
  const TModalBoxWatch watch(
      [](QMessageBox& box) { QTest::keyPress(box.windowHandle(), Qt::Key_Escape); });
  QTest::keyPress(Window(), Qt::Key_Return);
  ASSERT_TRUE(watch.Seen());
  QTest::keyRelease(Window(), Qt::Key_Escape);
  // Counts Escape alone, so that the release of another key would not fail the test.
  EXPECT_EQ(std::count(form->keysUp.begin(), form->keysUp.end(), VK_ESCAPE), 0);
  EXPECT_TRUE(form->Visible());
}

TEST_F(KeyboardTest, EnterRunsForEachWayInButNotWhenTheWindowComesBack) {
  // Drops the events that showing the form left behind.
  form->events.clear();
  // The focus is moved in three ways: by Tab to the button, by mouse to the memo and by the
  // program to the edit.
  Click(Qt::Key_Tab);
  ClickMouseOn(*form->memo);
  form->edit->SetFocus();
  // Another window takes the activation away. On the return the form reports "activate" again, but
  // the edit, which still has the focus, gets no second "enter edit".
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form->Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
  EXPECT_EQ(form->events,
            (std::vector<std::string>{"enter button", "enter memo", "enter edit", "activate"}));
  EXPECT_EQ(form->FocusedName(), "edit");
}

TEST_F(KeyboardTest, AnEnterHandlerCanMoveTheFocusOnAtOnce) {
  // Replaces the form's own handler for the list, so this entry is not logged. The focus moves on
  // while the click that brought it is still being handled, and the rest of that click must not
  // pull it back.
  form->list->OnEnter = [this] { form->button->SetFocus(); };
  ClickMouseOn(*form->list);
  EXPECT_EQ(form->FocusedName(), "button");
  // Shows that the keys go to the button too, not just that Qt names it as the focus.
  Click(Qt::Key_Return);
  EXPECT_EQ(form->clicks, 1);
}

}  // namespace
