// The form's outer geometry: a resize handler that changes the size runs
// again at once until the size holds, the outer size survives the window
// system adding its frame, and the minimum size reaches the window system.

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "toolkit/form.h"

namespace {

using TSizes = std::vector<std::pair<int, int>>;

// The handler raises a width below 300 and a height below 285, and either change calls for another
// run; a run that finds both in range changes nothing and so is the last.
class TClampForm : public TForm {
 public:
  TClampForm() {
    // Set before the handler is installed, so this size isn't recorded, and it lies above both
    // limits.
    SetBounds(0, 0, 400, 400);
    OnResize = [this] {
      // Recorded before the clamps, so each entry is the size a run was given, not the one it
      // leaves behind.
      seen.emplace_back(Width(), Height());
      if (Width() < 300) {
        SetWidth(300);
      }
      if (Height() < 285) {
        SetHeight(285);
      }
    };
  }

  TSizes seen;
};

class ResizeTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      form.Show();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }
    // Showing the form may run the handler too; the tests count only the runs they cause
    // themselves.
    form.seen.clear();
  }

  TClampForm form;
};

TEST_P(ResizeTest, AClampInTheHandlerRunsItAgainAndConverges) {
  form.SetWidth(200);
  EXPECT_EQ(form.seen, (TSizes{{200, 400}, {300, 400}}));
  EXPECT_EQ(form.Width(), 300);
}

TEST_P(ResizeTest, TwoClampsInOneRunNeedOneMoreRun) {
  form.SetBounds(form.Left(), form.Top(), 100, 100);
  // Both clamps happen within the first run, yet the size between them, 300 by 100, never gets a
  // run of its own.
  EXPECT_EQ(form.seen, (TSizes{{100, 100}, {300, 285}}));
  EXPECT_EQ(form.Height(), 285);
}

TEST_P(ResizeTest, ASizeThatDoesNotChangeRunsNothing) {
  form.SetWidth(form.Width());
  EXPECT_TRUE(form.seen.empty());
}

TEST_P(ResizeTest, AHandlerThatNeverSettlesStillReturns) {
  int runs = 0;
  form.OnResize = [&] {
    ++runs;
    // Each run asks for one pixel more, so the size never holds and only a bound on the repeats
    // lets SetWidth return. The test leaves open what that bound is.
    form.SetWidth(form.Width() + 1);
  };
  form.SetWidth(500);
  EXPECT_GT(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Resize, ResizeTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Shown" : "Hidden"; });

TEST(FrameTest, TheOuterSizeSetBeforeShowingIsKeptWhenTheFrameAppears) {
  TForm form;
  form.SetWidth(300);
  form.SetHeight(304);
  form.SetMinimumSize(300, 285);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
  QTest::qWait(20);
  const QSize frame = form.Widget()->frameGeometry().size() - form.Widget()->size();
  ASSERT_FALSE(frame.isNull()) << "the platform must report a frame for this test";
  EXPECT_EQ(form.Width(), 300);
  EXPECT_EQ(form.Height(), 304);
  // The form's minimum is an outer size while the widget's leaves out the frame: with a frame of
  // 10 by 30 the widget's own minimum would be 290 by 255.
  EXPECT_EQ(form.Widget()->minimumSize() + frame, QSize(300, 285));
  EXPECT_EQ(form.Left(), std::max(0, (form.ScreenWidth() - 300) / 2));
  EXPECT_EQ(form.Top(), std::max(0, (form.ScreenHeight() - 304) / 2));
}

TEST(FrameTest, AResizeByTheWindowSystemRunsTheHandler) {
  TForm form;
  form.SetBounds(0, 0, 300, 300);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
  QTest::qWait(20);
  TSizes seen;
  form.OnResize = [&] { seen.emplace_back(form.Width(), form.Height()); };
  const QSize frame = form.Widget()->frameGeometry().size() - form.Widget()->size();
  // QWindow sizes exclude the frame, hence the frame added back to the expected outer size.
  form.Widget()->windowHandle()->resize(500, 400);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }));
  EXPECT_EQ(seen.back(), std::make_pair(500 + frame.width(), 400 + frame.height()));
}

}  // namespace
