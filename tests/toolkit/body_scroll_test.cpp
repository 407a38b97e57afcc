// The body's view as the pointer scrolls it: the wheel turns it by whole
// lines, the same lines as a QPlainTextEdit holding the same text, each turn
// leaving a line's top at the top of the text with nothing of the line above
// showing; and a drag past an edge scrolls the faster the further the pointer
// is beyond it.

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "toolkit/body/body_view.h"

namespace {

constexpr int kLines = 400;

std::string Paragraphs() {
  std::string text;
  for (int line = 0; line < kLines; ++line) {
    text += "line " + std::to_string(line) + "\r\n";
  }
  return text;
}

void Show(QWidget& widget, const QFont& font) {
  widget.setFont(font);
  widget.resize(240, 120);
  widget.show();
}

void Turn(QWidget* viewport, QPoint angle, QPoint pixels = {}) {
  const QPointF at(20, 20);
  QWheelEvent wheel(at, viewport->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                    pixels.isNull() ? Qt::NoScrollPhase : Qt::ScrollUpdate, false);
  QApplication::sendEvent(viewport, &wheel);
}

// The events of the event loop for a while, timers at their own pace.
void RunFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

class BodyScroll : public testing::Test {
 protected:
  void SetUp() override {
    QFont font = QApplication::font();
    font.setPixelSize(12);
    view = std::make_unique<TBodyView>(nullptr);
    view->SetWordWrap(false);
    view->SetText(Paragraphs());
    Show(*view, font);
    plain = std::make_unique<QPlainTextEdit>();
    plain->setLineWrapMode(QPlainTextEdit::NoWrap);
    plain->setPlainText(
        QString::fromStdString(Paragraphs()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Show(*plain, font);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plain.get()));
    textTop = view->CursorRectAt(0).top();
  }

  int TopLine() const { return view->verticalScrollBar()->value(); }
  // Whether the top of the line at the top of the text is where the first
  // line's top was before any scrolling.
  bool TopLineIsWhole() {
    const QRectF top = view->CursorRectAt(view->PositionAt({5, textTop + 1}));
    return top.top() == textTop;
  }

  std::unique_ptr<TBodyView> view;
  std::unique_ptr<QPlainTextEdit> plain;
  qreal textTop = 0;
};

struct TWheelCase {
  const char* name;
  // A touchpad's pixels that scroll the body alone first.
  int swipe;
  std::vector<int> angles;
};

// A notch is 120; mice with finer wheels send parts of it.
const TWheelCase kWheels[] = {
    {"OneNotchDown", 0, {-120}},
    {"NotchesDownAndUp", 0, {-120, -120, -120, 120}},
    {"ThirdsOfANotch", 0, {-40, -40, -40, -40}},
    {"EighthsAddUp", 0, {-15, -15, -15, -15, -15, -15, -15, -15, -15}},
    {"ATurnBackDropsWhatWasLeft", 0, {-120, -15, -15, 15, 15, 15}},
    {"AfterATouchpadLeftALineHalfShown", 5, {-120, -15, -15, -15}},
    {"UpAfterATouchpad", 30, {-120, -120, 120}},
};

void PrintTo(const TWheelCase& row, std::ostream* out) {
  *out << row.name;
}

class BodyWheel : public BodyScroll, public testing::WithParamInterface<TWheelCase> {};

TEST_P(BodyWheel, TurnsByTheLinesOfAPlainTextEditAndLandsOnAWholeLine) {
  const TWheelCase& row = GetParam();
  if (row.swipe != 0) {
    Turn(view->viewport(), {0, -row.swipe}, {0, -row.swipe});
    ASSERT_FALSE(TopLineIsWhole()) << "the touchpad scrolled by whole lines";
  }
  const int start = TopLine();
  for (const int angle : row.angles) {
    Turn(view->viewport(), {0, angle});
    Turn(plain->viewport(), {0, angle});
    EXPECT_EQ(TopLine() - start, plain->verticalScrollBar()->value()) << "after " << angle;
    EXPECT_TRUE(TopLineIsWhole()) << "after " << angle;
  }
}

INSTANTIATE_TEST_SUITE_P(BodyScroll, BodyWheel, testing::ValuesIn(kWheels), TCaseName());

// However fast the wheel spins, a turn scrolls no more than Page Down would.
TEST_F(BodyScroll, AFastSpinScrollsAPageAtMost) {
  Turn(view->viewport(), {0, -120 * 20});
  const int spun = TopLine();
  EXPECT_LT(spun, 20 * QApplication::wheelScrollLines());
  view->ScrollToEnd(false);
  view->ScrollPage(1);
  EXPECT_EQ(spun, TopLine());
  EXPECT_TRUE(TopLineIsWhole());
}

class BodyAutoScroll : public BodyScroll {
 protected:
  // The lines scrolled while a drag from the view's middle stays the given
  // distance past its bottom edge from the top of the text, or past its top
  // edge from the end.
  int LinesScrolled(int distance, bool up, int milliseconds) {
    QWidget* target = view->viewport();
    view->SetCursorPosition(0);
    if (up) {
      view->ScrollToEnd(true);
    }
    const int start = TopLine();
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(20, target->height() / 2));
    const QPoint past(20, up ? -distance : target->height() + distance);
    QMouseEvent drag(QEvent::MouseMove, past, target->mapToGlobal(past), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drag);
    RunFor(milliseconds);
    QTest::mouseRelease(target, Qt::LeftButton, {}, past);
    EXPECT_TRUE(TopLineIsWhole());
    return std::abs(TopLine() - start);
  }
};

// Just past the edge a line goes by every tenth of a second or so; well
// past it, several lines in that time.
TEST_F(BodyAutoScroll, TheFurtherPastTheEdgeTheFasterTheViewScrolls) {
  for (const bool up : {false, true}) {
    const int near = LinesScrolled(3, up, 500);
    EXPECT_GE(near, 1) << (up ? "up" : "down");
    EXPECT_LE(near, 6) << (up ? "up" : "down");
    const int far = LinesScrolled(100, up, 500);
    EXPECT_GE(far, 40) << (up ? "up" : "down");
  }
}

}  // namespace
