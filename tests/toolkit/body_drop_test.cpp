// Text dragged onto the body, with the events a drag from another program
// brings to its viewport: while the drag moves a caret shows where the text
// would go, the drop inserts it at the position under the pointer with every
// line break as CR LF and gives the body the focus, and a read-only body or
// data without text is refused.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "body_services_fixture.h"
#include "case_name.h"

namespace {

constexpr Qt::DropActions kActions = Qt::CopyAction | Qt::MoveAction;

class BodyDrop : public BodyServicesTest {
 protected:
  QPoint PointOf(std::size_t position) { return View()->CursorRectAt(position).center().toPoint(); }
  QWidget* Target() const { return View()->viewport(); }

  // The events of a drag that enters at the point; whether it was accepted.
  bool Enter(const QMimeData& data, QPoint point) {
    QDragEnterEvent enter(point, kActions, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(Target(), &enter);
    QDragMoveEvent move(point, kActions, &data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QApplication::sendEvent(Target(), &move);
    return enter.isAccepted() && move.isAccepted();
  }
  void Leave() {
    QDragLeaveEvent leave;
    QApplication::sendEvent(Target(), &leave);
  }
  bool Drop(const QMimeData& data, QPoint point) {
    Enter(data, point);
    QDropEvent drop(QPointF(point), kActions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(Target(), &drop);
    return drop.isAccepted();
  }
};

struct TDropCase {
  const char* name;
  std::string_view body;
  std::size_t at;
  const char* text;
  std::string_view expected;
  std::size_t cursor;
};

const TDropCase kDrops[] = {
    {.name = "IntoALine",
     .body = "Hello world",
     .at = 6,
     .text = "big ",
     .expected = "Hello big world",
     .cursor = 10},
    {.name = "NewlinesBecomeLineBreaks",
     .body = "ab",
     .at = 1,
     .text = "one\ntwo\n",
     .expected = "aone\r\ntwo\r\nb",
     .cursor = 11},
    {.name = "LineBreaksStayLineBreaks",
     .body = "ab",
     .at = 2,
     .text = "x\r\ny\rz",
     .expected = "abx\r\ny\r\nz",
     .cursor = 9},
    {.name = "OnTheSecondLine",
     .body = "first\r\nsecond",
     .at = 10,
     .text = "X",
     .expected = "first\r\nsecXond",
     .cursor = 11},
    {.name = "AtTheStart",
     .body = "first\r\nsecond",
     .at = 0,
     .text = "Re: ",
     .expected = "Re: first\r\nsecond",
     .cursor = 4},
    {.name = "AfterAWideCharacter",
     .body = "\U0001F600\U0001F600",
     .at = 4,
     .text = "\xC3\xA9",
     .expected = "\U0001F600\u00E9\U0001F600",
     .cursor = 6},
};

void PrintTo(const TDropCase& row, std::ostream* out) {
  *out << row.name;
}

class BodyDropAt : public BodyDrop, public ::testing::WithParamInterface<TDropCase> {};

// The focus is on another control when the drag comes in, as when text is
// dragged from another window.
TEST_P(BodyDropAt, InsertsTheTextUnderThePointer) {
  const TDropCase& row = GetParam();
  View()->SetText(std::string(row.body));
  Show();
  form->button->SetFocus();
  QMimeData data;
  data.setText(QString::fromUtf8(row.text));
  EXPECT_TRUE(Enter(data, PointOf(row.at)));
  EXPECT_TRUE(Drop(data, PointOf(row.at)));
  EXPECT_EQ(Bytes(), row.expected);
  EXPECT_EQ(View()->Editor().Cursor(), row.cursor);
  EXPECT_TRUE(form->memo->Focused());
}

INSTANTIATE_TEST_SUITE_P(BodyDrop, BodyDropAt, ::testing::ValuesIn(kDrops), TCaseName());

TEST_F(BodyDrop, BelowTheLastLineGoesToTheEnd) {
  View()->SetText("first\r\nsecond");
  Show();
  QMimeData data;
  data.setText(QStringLiteral("!"));
  const QPoint corner = Target()->rect().bottomRight() - QPoint(2, 2);
  EXPECT_TRUE(Drop(data, corner));
  EXPECT_EQ(Bytes(), "first\r\nsecond!");
}

TEST_F(BodyDrop, LeavesTheSelectionAloneButTheCursorAfterTheDrop) {
  View()->SetText("Hello world");
  Show();
  View()->SelectRange(0, 5);
  QMimeData data;
  data.setText(QStringLiteral("!"));
  EXPECT_TRUE(Drop(data, PointOf(11)));
  EXPECT_EQ(Bytes(), "Hello world!");
  EXPECT_FALSE(View()->Editor().HasSelection());
  EXPECT_EQ(View()->Editor().Cursor(), 12u);
}

// Away from the focus, the only caret is the one the drag shows.
TEST_F(BodyDrop, ADragShowsWhereTheTextWouldGoUntilItLeaves) {
  View()->SetText("Hello world");
  Show();
  form->button->SetFocus();
  const QImage still = Picture();
  QMimeData data;
  data.setText(QStringLiteral("x"));
  ASSERT_TRUE(Enter(data, PointOf(6)));
  const QImage dragging = Picture();
  EXPECT_NE(dragging, still) << "no caret at the drop position";
  Leave();
  EXPECT_EQ(Picture(), still);
  EXPECT_EQ(Bytes(), "Hello world");
}

TEST_F(BodyDrop, AReadOnlyBodyRefusesText) {
  View()->SetText("Hello world");
  form->memo->SetReadOnly(true);
  Show();
  form->button->SetFocus();
  const QImage still = Picture();
  QMimeData data;
  data.setText(QStringLiteral("x"));
  EXPECT_FALSE(Enter(data, PointOf(6)));
  EXPECT_EQ(Picture(), still) << "a caret where nothing can go";
  EXPECT_FALSE(Drop(data, PointOf(6)));
  EXPECT_EQ(Bytes(), "Hello world");
}

TEST_F(BodyDrop, DataWithoutTextIsRefused) {
  View()->SetText("Hello world");
  Show();
  QMimeData data;
  data.setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02", 2));
  EXPECT_FALSE(Enter(data, PointOf(6)));
  EXPECT_FALSE(Drop(data, PointOf(6)));
  EXPECT_EQ(Bytes(), "Hello world");
}

}  // namespace
