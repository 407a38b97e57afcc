// The real message window after the start-up: what the controls hold, the
// caption, the size and layout, the placement on the screen, and the end
// when the message file cannot be read.

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <vector>

#include "toolkit/application.h"
#include "window/layout.h"
#include "window_fixture.h"

namespace {

QRect Bounds(const TControl* control) {
  return {control->Left(), control->Top(), control->Width(), control->Height()};
}

using StartupWindow = TWindowTest;

TEST_F(StartupWindow, ShowsTheMessageInItsControls) {
  TForm1* form = Open("E", "you@example.org", kColleagueMessage);
  ASSERT_FALSE(Application->Terminated());
  EXPECT_EQ(form->from->Text(), "anna.berg@example.org");
  EXPECT_EQ(form->dest->Items(), (std::vector<std::string>{"you@example.org", "team@example.org"}));
  EXPECT_EQ(form->Memo->Text(), "Hello,\r\nsee you at ten.\r\n");
  EXPECT_EQ(form->Caption(), "Veltrane Mail   19-6-1999 14:05:33");
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(StartupWindow, CaptionGainsTheGapEvenWithoutADateLine) {
  TForm1* form = Open("E", "you@example.org", "");
  EXPECT_EQ(form->Caption(), "Veltrane Mail   ");
  EXPECT_EQ(form->dest->Count(), 0);
  EXPECT_EQ(form->Memo->Text(), "");
}

TEST_F(StartupWindow, GrowsByTheExtraHeightAndLaysOutForIt) {
  TForm1* form = Open("E", "you@example.org", kColleagueMessage);
  const TDesign design = ScaledDesign(form->Scale());
  EXPECT_EQ(form->Width(), design.window.width);
  EXPECT_EQ(form->Height(), design.window.height + design.extraHeight);

  const TControlLayout expected =
      LayOutControls({form->Width(), form->Height()}, design.extraHeight, form->Scale());
  EXPECT_EQ(form->button->Top(), expected.buttonTop);
  EXPECT_EQ(form->button->Left(), expected.buttonLeft);
  EXPECT_EQ(form->from->Left(), expected.fromLeft);
  EXPECT_EQ(form->dest->Left(), expected.destLeft);
  EXPECT_EQ(form->Label1->Left(), expected.labelLeft);
  EXPECT_EQ(form->Label2->Left(), expected.labelLeft);
  EXPECT_EQ(form->Memo->Width(), expected.memoWidth);
  EXPECT_EQ(form->Memo->Height(), expected.memoHeight);
}

TEST_F(StartupWindow, DraggedBelowTheMinimumSnapsBack) {
  TForm1* form = Open("E", "you@example.org", kColleagueMessage);
  const TDesign design = ScaledDesign(form->Scale());
  form->SetWidth(design.minimum.width / 2);
  form->SetHeight(design.minimum.height / 2);
  EXPECT_EQ(form->Width(), design.minimum.width);
  EXPECT_EQ(form->Height(), design.minimum.height);
  EXPECT_EQ(form->Memo->Height(),
            design.minimum.height - ScalePixels(156, form->Scale()) - design.extraHeight);
}

TEST_F(StartupWindow, AtTheDesktopFontNoControlOverlapsOrLeavesTheWindow) {
  TForm1* form = Open("D", "you@example.org", kColleagueMessage);
  ShowAndActivate();
  const std::vector<const TControl*> controls = {form->Label1, form->Label2, form->from,
                                                 form->dest,   form->Memo,   form->button};
  const QRect client = form->Widget()->rect();
  for (size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(client.contains(Bounds(controls[i]))) << "leaves the window";
    for (size_t j = i + 1; j < controls.size(); ++j) {
      EXPECT_FALSE(Bounds(controls[i]).intersects(Bounds(controls[j]))) << "overlaps " << j;
    }
  }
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
  ASSERT_EQ(errorBoxes.size(), 1u);
  EXPECT_NE(errorBoxes[0].find("/proc/self/mem"), std::string::npos);
  EXPECT_TRUE(errorBoxes[0].ends_with("."));
  EXPECT_FALSE(created);
  Application->Run();
  EXPECT_FALSE(Form1->Visible());
  EXPECT_TRUE(OutboxFiles().empty());
}

}  // namespace
