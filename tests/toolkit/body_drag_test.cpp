// The selection dragged with the pointer: a press on it that moves far
// enough starts a drag of its text, which leaves for another program as plain
// text or comes back to the body, where it moves the bytes, or with Ctrl
// copies them, selected at their new place and undone in one step; a press
// that drags nothing is a click, and a read-only body only lets text go out.
// The window system's drag loop is stood in for by the body's drag runner,
// which brings the drag's own data back to the body's viewport as events.

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "body_services_fixture.h"
#include "case_name.h"

namespace {

// Where the drag goes: back onto the body at a position, or out to another
// program that takes it with an action.
struct TDropPlace {
  bool here = true;
  std::size_t at = 0;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  Qt::DropAction taken = Qt::IgnoreAction;
};

class BodyDrag : public BodyServicesTest {
 protected:
  BodyDrag() {
    View()->runDrag = [this](QDrag& drag, Qt::DropActions actions, Qt::DropAction preferred) {
      ++drags;
      offered = drag.mimeData()->text();
      formats = drag.mimeData()->formats();
      offeredActions = actions;
      preferredAction = preferred;
      return place.here ? DropHere(drag, actions, preferred) : place.taken;
    };
  }

  QPoint PointOf(std::size_t position) { return View()->CursorRectAt(position).center().toPoint(); }
  QWidget* Target() const { return View()->viewport(); }

  // As a drag loop brings the drag over the body and lets it go: the drag's
  // preferred action, or a copy while Ctrl is held.
  Qt::DropAction DropHere(QDrag& drag, Qt::DropActions actions, Qt::DropAction preferred) {
    const QPoint point = PointOf(place.at);
    const Qt::DropAction proposed =
        place.modifiers & Qt::ControlModifier ? Qt::CopyAction : preferred;
    QDragEnterEvent enter(point, actions, drag.mimeData(), Qt::LeftButton, place.modifiers);
    enter.setAccepted(false);
    QApplication::sendEvent(Target(), &enter);
    QDragMoveEvent move(point, actions, drag.mimeData(), Qt::LeftButton, place.modifiers);
    move.setAccepted(false);
    QApplication::sendEvent(Target(), &move);
    QDropEvent drop(QPointF(point), actions, drag.mimeData(), Qt::LeftButton, place.modifiers);
    drop.setDropAction(proposed);
    drop.setAccepted(false);
    QApplication::sendEvent(Target(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }

  void Move(QPoint point, Qt::MouseButtons buttons = Qt::LeftButton) {
    QMouseEvent move(QEvent::MouseMove, point, Target()->mapToGlobal(point), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(Target(), &move);
  }
  // Pressed at the position, then moved by the given distance to the right.
  void PressAndMove(std::size_t position, int distance) {
    const QPoint start = PointOf(position);
    QTest::mousePress(Target(), Qt::LeftButton, {}, start);
    Move(start + QPoint(distance, 0));
    QTest::mouseRelease(Target(), Qt::LeftButton, {}, start + QPoint(distance, 0));
  }
  void DragFrom(std::size_t position) {
    PressAndMove(position, QApplication::startDragDistance() + 1);
  }
  void Undo() { QTest::keyClick(Target(), Qt::Key_Z, Qt::ControlModifier); }
  std::string Selected() const { return View()->Editor().SelectedBytes(); }

  TDropPlace place;
  int drags = 0;
  QString offered;
  QStringList formats;
  Qt::DropActions offeredActions;
  Qt::DropAction preferredAction = Qt::IgnoreAction;
};

struct TOwnDropCase {
  const char* name;
  std::string_view body;
  std::size_t anchor;
  std::size_t cursor;
  std::size_t pressAt;
  std::size_t at;
  Qt::KeyboardModifiers modifiers;
  std::string_view expected;
  std::size_t selectionStart;
  std::size_t selectionEnd;
};

// ED B2 80 is the escape of the byte 0x80, which reads as U+FFFD: only its
// own bytes keep it.
const TOwnDropCase kOwnDrops[] = {
    {"MovesForward", "alpha beta gamma", 6, 11, 8, 16, Qt::NoModifier, "alpha gammabeta ", 11, 16},
    {"MovesBackward", "alpha beta gamma", 16, 11, 13, 0, Qt::NoModifier, "gammaalpha beta ", 0, 5},
    {"CopiesWithCtrl", "alpha beta gamma", 6, 10, 8, 0, Qt::ControlModifier, "betaalpha beta gamma",
     0, 4},
    {"CopiesNextToItself", "ab cd", 0, 2, 1, 2, Qt::ControlModifier, "abab cd", 2, 4},
    {"MovesALineWithItsBreak", "one\r\ntwo\r\nthree", 5, 10, 6, 0, Qt::NoModifier,
     "two\r\none\r\nthree", 0, 5},
    {"MovesEscapedBytesAsThemselves",
     "a\xED\xB2\x80"
     "b c",
     0, 5, 4, 7, Qt::NoModifier,
     " ca\xED\xB2\x80"
     "b",
     2, 7},
    {"CopiesEscapedBytesAsThemselves",
     "a\xED\xB2\x80"
     "b c",
     0, 5, 4, 7, Qt::ControlModifier,
     "a\xED\xB2\x80"
     "b ca\xED\xB2\x80"
     "b",
     7, 12},
    // The moved lone CR meets a lone LF: the selection takes the whole break.
    {"NeverEndsInsideTheLineBreakItMakes", "ab\rcd\nef", 1, 3, 2, 5, Qt::NoModifier, "acdb\r\nef",
     3, 6},
};

void PrintTo(const TOwnDropCase& row, std::ostream* out) {
  *out << row.name;
}

class BodyOwnDrop : public BodyDrag, public testing::WithParamInterface<TOwnDropCase> {};

TEST_P(BodyOwnDrop, PutsTheSelectionsBytesWhereItIsDroppedInOneUndoStep) {
  const TOwnDropCase& row = GetParam();
  View()->SetText(std::string(row.body));
  Show();
  View()->SelectRange(row.anchor, row.cursor);
  place = {.here = true, .at = row.at, .modifiers = row.modifiers};
  DragFrom(row.pressAt);
  ASSERT_EQ(drags, 1);
  EXPECT_EQ(Bytes(), row.expected);
  EXPECT_EQ(View()->Editor().SelectionStart(), row.selectionStart);
  EXPECT_EQ(View()->Editor().SelectionEnd(), row.selectionEnd);
  Undo();
  EXPECT_EQ(Bytes(), row.body);
  EXPECT_FALSE(View()->Editor().CanUndo()) << "the drop took more than one undo step";
}

INSTANTIATE_TEST_SUITE_P(BodyDrag, BodyOwnDrop, testing::ValuesIn(kOwnDrops), TCaseName());

// Inside the selection a move or a copy changes nothing, and a move to either
// of its ends leaves the text as it was: nothing to undo, the selection kept.
TEST_F(BodyDrag, ADropOntoTheSelectionItselfDoesNothing) {
  const std::pair<std::size_t, Qt::KeyboardModifiers> drops[] = {
      {8, Qt::NoModifier}, {8, Qt::ControlModifier}, {6, Qt::NoModifier}, {11, Qt::NoModifier}};
  View()->SetText("alpha beta gamma");
  Show();
  for (const auto& [at, modifiers] : drops) {
    View()->SelectRange(6, 11);
    place = {.here = true, .at = at, .modifiers = modifiers};
    DragFrom(7);
    EXPECT_EQ(Bytes(), "alpha beta gamma") << "onto " << at;
    EXPECT_EQ(Selected(), "beta ") << "onto " << at;
    EXPECT_FALSE(View()->Editor().CanUndo()) << "onto " << at;
  }
  EXPECT_EQ(drags, 4);
}

// Out of the body the drag is plain text, the text that Copy gives; a move
// that another program takes leaves the body, one step to undo.
TEST_F(BodyDrag, OutToAnotherProgramAsPlainTextThatAMoveTakesAway) {
  const struct {
    Qt::DropAction taken;
    std::string_view left;
  } ends[] = {{Qt::MoveAction, "one  three"},
              {Qt::CopyAction, "one \xED\xB2\x80two\r\nx three"},
              {Qt::IgnoreAction, "one \xED\xB2\x80two\r\nx three"}};
  for (const auto& end : ends) {
    View()->SetText("one \xED\xB2\x80two\r\nx three");
    Show();
    View()->SelectRange(4, 13);
    QTest::keyClick(Target(), Qt::Key_C, Qt::ControlModifier);
    place = {.here = false, .taken = end.taken};
    DragFrom(8);
    EXPECT_EQ(offered, QGuiApplication::clipboard()->text());
    EXPECT_EQ(offered, QString::fromUtf8("\xEF\xBF\xBDtwo\nx"));
    EXPECT_TRUE(formats.contains(QStringLiteral("text/plain")));
    EXPECT_EQ(offeredActions, Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(preferredAction, Qt::MoveAction);
    EXPECT_EQ(Bytes(), end.left) << "taken as " << end.taken;
    if (end.taken == Qt::MoveAction) {
      Undo();
      EXPECT_EQ(Bytes(), "one \xED\xB2\x80two\r\nx three");
    }
  }
}

// A read-only body lets its text go out as a copy and takes nothing back,
// whatever the other end claims to have done with it.
TEST_F(BodyDrag, AReadOnlyBodyDragsOutCopiesOnly) {
  View()->SetText("alpha beta gamma");
  form->memo->SetReadOnly(true);
  Show();
  View()->SelectRange(6, 10);
  place = {.here = true, .at = 0};
  DragFrom(8);
  ASSERT_EQ(drags, 1);
  EXPECT_EQ(offeredActions, Qt::CopyAction);
  EXPECT_EQ(preferredAction, Qt::CopyAction);
  EXPECT_EQ(Bytes(), "alpha beta gamma") << "a drop back into a read-only body";
  View()->SelectRange(6, 10);
  place = {.here = false, .taken = Qt::MoveAction};
  DragFrom(8);
  EXPECT_EQ(Bytes(), "alpha beta gamma") << "a read-only body gave its text away";
}

// As text fields do: a press on the selection that is let go, or moves less
// than the drag distance, puts the cursor where it was pressed.
TEST_F(BodyDrag, APressOnTheSelectionThatDragsNothingIsAClick) {
  View()->SetText("alpha beta gamma");
  Show();
  for (const int distance : {0, QApplication::startDragDistance()}) {
    View()->SelectRange(6, 16);
    PressAndMove(8, distance);
    EXPECT_FALSE(View()->Editor().HasSelection()) << "moved " << distance;
    EXPECT_EQ(View()->Editor().Cursor(), 8u) << "moved " << distance;
  }
  EXPECT_EQ(drags, 0);
}

// Shift extends the selection from its anchor; a press on the room after a
// line's end, inside the selection's lines, starts a new selection.
TEST_F(BodyDrag, APressThatDoesNotTakeTheSelectionSelectsAsEver) {
  View()->SetText("alpha\r\nbeta gamma");
  Show();
  View()->SelectRange(2, 16);
  QTest::mousePress(Target(), Qt::LeftButton, Qt::ShiftModifier, PointOf(9));
  Move(PointOf(12));
  QTest::mouseRelease(Target(), Qt::LeftButton, Qt::ShiftModifier, PointOf(12));
  EXPECT_EQ(Selected(), "pha\r\nbeta ");

  View()->SelectRange(0, 16);
  const QPoint afterAlpha(Target()->width() - 10, PointOf(2).y());
  QTest::mousePress(Target(), Qt::LeftButton, {}, afterAlpha);
  Move(PointOf(9));
  QTest::mouseRelease(Target(), Qt::LeftButton, {}, PointOf(9));
  EXPECT_EQ(Selected(), "\r\nbe");
  EXPECT_EQ(drags, 0);
}

}  // namespace
