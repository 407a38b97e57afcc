// The real message window after the start-up: what the controls hold, the
// caption, the size and layout, the placement on the screen, and the end
// when the message file cannot be read. The figures are the design's own at a
// line height of 13 pixels, where the font is pinned, written out so that a
// wrong layout cannot agree with itself.

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <vector>

#include "toolkit/application.h"
#include "window_fixture.h"

namespace {

class StartupWindow : public TWindowTest {
 protected:
  TApplicationFont font{FontWithLineHeight(13)};
};

// Left, top and height; a label's width is its text's.
void ExpectLabelAt(const TLabel* label, int left, int top) {
  EXPECT_EQ(label->Left(), left);
  EXPECT_EQ(label->Top(), top);
  EXPECT_EQ(label->Height(), 13);
}

TEST_F(StartupWindow, ShowsTheMessageInItsControls) {
  TForm1* form = Open("E", "you@example.org", kColleagueMessage);
  ASSERT_FALSE(Application->Terminated());
  EXPECT_EQ(form->from->Text(), "anna.berg@example.org");
  EXPECT_EQ(form->dest->Items(), (std::vector<std::string>{"you@example.org", "team@example.org"}));
  EXPECT_EQ(form->Memo->Text(), "Hello,\r\nsee you at ten.\r\n");
  EXPECT_EQ(form->Caption(), "Veltrane Mail   19-6-1999 14:05:33");
  EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(StartupWindow, CaptionGainsTheGapEvenWithoutADateLine) {
  TForm1* form = Open("E", "you@example.org", "");
  EXPECT_EQ(form->Caption(), "Veltrane Mail   ");
  EXPECT_EQ(form->dest->Count(), 0);
  EXPECT_EQ(form->Memo->Text(), "");
}

// The design's 300 x 292 grows by the extra 12 pixels, and the resize rule
// lays the controls out for 300 x 304.
TEST_F(StartupWindow, GrowsByTheExtraHeightAndLaysOutForIt) {
  TForm1* form = Open("E", "you@example.org", kColleagueMessage);
  ASSERT_EQ(form->Scale(), 1.0);
  EXPECT_EQ(form->Width(), 300);
  EXPECT_EQ(form->Height(), 304);

  ExpectLabelAt(form->Label1, 17, 8);
  ExpectLabelAt(form->Label2, 17, 32);
  EXPECT_EQ(Bounds(form->from), QRect(65, 5, 170, 21));
  EXPECT_EQ(Bounds(form->dest), QRect(65, 32, 170, 57));
  EXPECT_EQ(Bounds(form->Memo), QRect(2, 96, 278, 136));
  EXPECT_EQ(Bounds(form->button), QRect(112, 237, 75, 25));
}

TEST_F(StartupWindow, DraggedBelowTheMinimumSnapsBack) {
  TForm1* form = Open("E", "you@example.org", kColleagueMessage);
  ASSERT_EQ(form->Scale(), 1.0);
  form->SetWidth(150);
  form->SetHeight(142);
  EXPECT_EQ(form->Width(), 300);
  EXPECT_EQ(form->Height(), 285);
  EXPECT_EQ(Bounds(form->Memo), QRect(2, 96, 278, 117));
  EXPECT_EQ(Bounds(form->button), QRect(112, 218, 75, 25));
}

using DesktopFontWindow = TWindowTest;

TEST_F(DesktopFontWindow, NoControlOverlapsOrLeavesTheWindow) {
  Open("D", "you@example.org", kColleagueMessage);
  ShowAndActivate();
  ExpectNoOverlapInsideTheWindow(Form1);
}

TEST_F(StartupWindow, FirstShowingCentresThenShiftsExactlyOnce) {
  TForm1* form = Open("E", "you@example.org", kColleagueMessage);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const int centredLeft = std::max(0, (screen.width() - form->Width()) / 2);
  const int centredTop = std::max(0, (screen.height() - form->Height()) / 2);
  ShowAndActivate();
  const int shiftedLeft = form->Left();
  const int shiftedTop = form->Top();
  EXPECT_GE(shiftedLeft - centredLeft, -50);
  EXPECT_LE(shiftedLeft - centredLeft, 49);
  EXPECT_GE(shiftedTop - centredTop, -50);
  EXPECT_LE(shiftedTop - centredTop, 49);

  form->HandleActivate();
  EXPECT_EQ(form->Left(), shiftedLeft);
  EXPECT_EQ(form->Top(), shiftedTop);
}

TEST_F(StartupWindow, FirstFocusRestsInTheMemoOfAComposedMessage) {
  TForm1* form = Open("E", "you@example.org", "you@example.org\r\n\r\n\r\ndraft");
  ShowAndActivate();
  EXPECT_TRUE(form->Memo->Focused());
}

TEST_F(StartupWindow, UnreadableMessageFileShowsTheErrorAndEnds) {
  // Reading /proc/self/mem at offset 0 fails with EIO, even as root.
  OpenWithArguments({"E", "you@example.org", "/proc/self/mem", OutboxPath()});
  const std::vector<std::string> texts = ErrorTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("/proc/self/mem"), std::string::npos);
  EXPECT_TRUE(texts[0].ends_with("."));
  EXPECT_FALSE(created);
  Application->Run();
  EXPECT_FALSE(Form1->Visible());
  EXPECT_TRUE(OutboxFiles().empty());
}

}  // namespace
