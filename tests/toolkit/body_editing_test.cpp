// The body control as a user edits it from the keyboard and the mouse: the
// cursor moves by whole characters, words, lines on the screen, pages and to
// the ends; Shift and the mouse select; the clipboard keys copy, cut and
// paste; undo takes typed runs back as one; the wheel and a touchpad scroll;
// a read-only body can still be walked and copied; and a paragraph far longer
// than a layout piece behaves like any other.

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "case_name.h"
#include "toolkit/body/body_view.h"

namespace {

class BodyEditing : public testing::Test {
 protected:
  void SetUp() override {
    view = std::make_unique<TBodyView>(nullptr);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    view->setFont(font);
    view->resize(240, 120);
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->setFocus();
  }

  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(view.get(), key, modifiers);
  }
  void Type(const QString& text) { QTest::keyClicks(view.get(), text); }

  std::string Text() const { return view->Editor().Bytes().Text(); }
  std::size_t Cursor() const { return view->Editor().Cursor(); }
  std::string Selected() const { return view->Editor().SelectedBytes(); }
  QPoint PointOf(std::size_t position) const {
    const QRectF cursor = view->CursorRectAt(position);
    return {qRound(cursor.left()), qRound(cursor.center().y())};
  }
  int TopLine() const { return view->verticalScrollBar()->value(); }

  std::unique_ptr<TBodyView> view;
};

std::string Lines(int count) {
  std::string text;
  for (int line = 0; line < count; ++line) {
    text += "line " + std::to_string(line) + "\r\n";
  }
  return text;
}

struct TMoveCase {
  const char* name;
  std::string_view text;
  std::size_t from;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::size_t to;
};

// Never half a character: a UTF-8 sequence, a grapheme cluster, a line break
// (CR LF), an escaped byte and a lone CR are each one step.
const TMoveCase kMoves[] = {
    {"right_over_two_bytes", "\xC3\xA4x", 0, Qt::Key_Right, Qt::NoModifier, 2},
    {"right_over_four_bytes", "\xF0\x9F\x98\x80x", 0, Qt::Key_Right, Qt::NoModifier, 4},
    {"right_over_a_combining_mark", "e\xCC\x81x", 0, Qt::Key_Right, Qt::NoModifier, 3},
    {"right_over_a_line_break", "a\r\nb", 1, Qt::Key_Right, Qt::NoModifier, 3},
    {"left_over_a_line_break", "a\r\nb", 3, Qt::Key_Left, Qt::NoModifier, 1},
    {"right_over_an_escape", "\xED\xB2\x80x", 0, Qt::Key_Right, Qt::NoModifier, 3},
    {"left_over_an_escape", "x\xED\xB3\xBF", 4, Qt::Key_Left, Qt::NoModifier, 1},
    {"right_over_a_lone_cr", "\rx", 0, Qt::Key_Right, Qt::NoModifier, 1},
    {"left_over_a_combining_mark", "xe\xCC\x81", 4, Qt::Key_Left, Qt::NoModifier, 1},
    {"next_word", "hello world", 0, Qt::Key_Right, Qt::ControlModifier, 6},
    {"previous_word", "hello world", 11, Qt::Key_Left, Qt::ControlModifier, 6},
    {"next_word_at_a_line_end", "ab\r\ncd", 2, Qt::Key_Right, Qt::ControlModifier, 4},
    {"down_keeps_the_column", "ab\r\ncd", 1, Qt::Key_Down, Qt::NoModifier, 5},
    {"up_keeps_the_column", "ab\r\ncd", 5, Qt::Key_Up, Qt::NoModifier, 1},
    {"down_on_the_last_line_goes_to_the_end", "ab\r\ncd", 4, Qt::Key_Down, Qt::NoModifier, 6},
    {"home", "ab\r\ncd", 5, Qt::Key_Home, Qt::NoModifier, 4},
    {"end", "ab\r\ncd", 0, Qt::Key_End, Qt::NoModifier, 2},
    {"start_of_text", "ab\r\ncd", 5, Qt::Key_Home, Qt::ControlModifier, 0},
    {"end_of_text", "ab\r\ncd", 0, Qt::Key_End, Qt::ControlModifier, 6},
};

class BodyMoves : public BodyEditing, public testing::WithParamInterface<TMoveCase> {};

TEST_P(BodyMoves, MoveTheCursorAWholeStep) {
  const TMoveCase& move = GetParam();
  view->SetText(std::string(move.text));
  view->SetCursorPosition(move.from);
  Press(move.key, move.modifiers);
  EXPECT_EQ(Cursor(), move.to);
  EXPECT_EQ(Text(), move.text) << "a move changed the text";
  // The same step with Shift selects what it moved over.
  view->SetCursorPosition(move.from);
  Press(move.key, move.modifiers | Qt::ShiftModifier);
  EXPECT_EQ(view->Editor().Anchor(), move.from);
  EXPECT_EQ(Cursor(), move.to);
}

INSTANTIATE_TEST_SUITE_P(Table, BodyMoves, testing::ValuesIn(kMoves), TCaseName());

// A line wrapped inside a word, with no space to wrap at, ends after its own
// last character; one wrapped at a space ends before the space.
TEST_F(BodyEditing, EndStopsAfterTheLastCharacterOfAScreenLine) {
  const std::string word(200, 'x');
  view->SetText(word);
  Press(Qt::Key_End);
  const std::size_t end = Cursor();
  ASSERT_GT(end, 0u);
  ASSERT_LT(end, word.size());
  EXPECT_EQ(view->CursorRectAt(end - 1).top(), view->CursorRectAt(0).top());
  EXPECT_GT(view->CursorRectAt(end).top(), view->CursorRectAt(0).top());

  view->SetText("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu");
  Press(Qt::Key_End);
  EXPECT_EQ(Text()[Cursor()], ' ');
  EXPECT_EQ(view->CursorRectAt(Cursor()).top(), view->CursorRectAt(0).top());
}

// Deleting what stood between a lone CR and a lone LF makes them a line
// break: the cursor goes after it, never between its bytes, and what is
// typed next goes on the new line.
TEST_F(BodyEditing, JoiningALoneCrAndALoneLfLeavesTheCursorAfterTheBreak) {
  view->SetText("a\rb\nc");
  view->SetCursorPosition(2);
  Press(Qt::Key_Delete);
  EXPECT_EQ(Text(), "a\r\nc");
  EXPECT_EQ(Cursor(), 3u);
  Type("x");
  EXPECT_EQ(Text(), "a\r\nxc");
  EXPECT_TRUE(view->ReadableRange(4, 1).isEmpty()) << "a range named end first";
}

// Undo and redo follow the rule of every edit: the redo that joins a lone CR
// and a lone LF again leaves the cursor after the break, so that the key
// typed next cannot split it.
TEST_F(BodyEditing, RedoNeverLeavesTheCursorInsideALineBreak) {
  view->SetText("\rY\n");
  view->SetCursorPosition(0);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  Press(Qt::Key_Delete);
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "\rY\n");
  Press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Cursor(), 2u);
  Type("K");
  EXPECT_EQ(Text(), "\r\nK");
}

// Typing over a selection is one step with the typed run that follows.
TEST_F(BodyEditing, TypingOverASelectionIsOneUndoStepWithWhatFollows) {
  view->SetText("Hello world");
  view->SetCursorPosition(6);
  Press(Qt::Key_End, Qt::ShiftModifier);
  Type("there");
  EXPECT_EQ(Text(), "Hello there");
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "Hello world");
}

// Ctrl+Plus, Ctrl+Minus and Ctrl with the wheel zoom the body a point at a
// step between 4 and 72 points, read-only too, and the text wraps again;
// Ctrl+0 gives back the window's font.
TEST_F(BodyEditing, ZoomChangesTheFontAPointAtAStepAndCtrl0GivesItBack) {
  QWidget window;
  QFont windowFont = QApplication::font();
  windowFont.setPointSize(10);
  window.setFont(windowFont);
  view->setParent(&window);
  view->setFont(QFont());
  view->resize(240, 120);
  window.show();
  view->SetText(Lines(3) + std::string(400, 'w') + " end");
  view->SetReadOnly(true);
  view->setFocus();
  const std::size_t end = view->Editor().Bytes().Size();
  const qreal endBefore = view->CursorRectAt(end).bottom();

  Press(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 11);
  EXPECT_GT(view->CursorRectAt(end).bottom(), endBefore) << "the text did not wrap again";
  Press(Qt::Key_Minus, Qt::ControlModifier);
  Press(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 9);
  for (int step = 0; step < 10; ++step) {
    Press(Qt::Key_Minus, Qt::ControlModifier);
  }
  EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 4);

  QWheelEvent turn(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), {}, {0, 120}, Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &turn);
  EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 5);
  EXPECT_EQ(TopLine(), 0) << "a zooming wheel scrolled too";

  Press(Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 10);
  EXPECT_EQ(view->CursorRectAt(end).bottom(), endBefore);
  EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 10) << "the window's font changed";
  view->setParent(nullptr);
}

// A paragraph wider than the view wraps; Down, Home and End go by the lines
// on the screen, not by the paragraph.
TEST_F(BodyEditing, WrappedTextIsWalkedByItsLinesOnTheScreen) {
  const std::string paragraph =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
  view->SetText(paragraph);
  const QRectF first = view->CursorRectAt(0);
  const QRectF last = view->CursorRectAt(paragraph.size());
  ASSERT_GT(last.top(), first.top()) << "the paragraph did not wrap";
  Press(Qt::Key_End);
  const std::size_t firstLineEnd = Cursor();
  EXPECT_GT(firstLineEnd, 0u);
  EXPECT_LT(firstLineEnd, paragraph.size());
  EXPECT_EQ(view->CursorRectAt(firstLineEnd).top(), first.top());
  view->SetCursorPosition(0);
  Press(Qt::Key_Down);
  EXPECT_GT(Cursor(), 0u);
  EXPECT_LT(Cursor(), paragraph.size());
  EXPECT_GT(view->CursorRectAt(Cursor()).top(), first.top());
  Press(Qt::Key_Home);
  EXPECT_EQ(view->CursorRectAt(Cursor()).left(), first.left());
  EXPECT_GT(Cursor(), 0u);
  // Narrower, the same text takes more lines.
  const qreal height = last.top() - first.top();
  view->resize(160, 120);
  QApplication::processEvents();
  EXPECT_GT(view->CursorRectAt(paragraph.size()).top() - view->CursorRectAt(0).top(), height);
}

TEST_F(BodyEditing, PageKeysMoveTheCursorAndTheViewByAPage) {
  view->SetText(Lines(100));
  Press(Qt::Key_PageDown);
  const std::size_t onePage = Cursor();
  EXPECT_GT(onePage, 0u);
  EXPECT_GT(TopLine(), 0);
  EXPECT_LE(view->CursorRectAt(Cursor()).bottom(), view->viewport()->height());
  Press(Qt::Key_PageDown);
  EXPECT_GT(Cursor(), onePage);
  Press(Qt::Key_PageUp);
  EXPECT_EQ(Cursor(), onePage);
  Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(TopLine(), view->verticalScrollBar()->maximum());
  EXPECT_LE(view->CursorRectAt(Cursor()).bottom(), view->viewport()->height());
}

TEST_F(BodyEditing, SelectAllThenTypingReplacesEverything) {
  view->SetText("Hello\r\nworld");
  Press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selected(), "Hello\r\nworld");
  Type("x");
  EXPECT_EQ(Text(), "x");
}

TEST_F(BodyEditing, BackspaceTakesACodePointAndDeleteAWholeCharacter) {
  view->SetText("ae\xCC\x81\r\nb");
  view->SetCursorPosition(6);
  Press(Qt::Key_Backspace);
  EXPECT_EQ(Text(),
            "ae\xCC\x81"
            "b")
      << "the line break is one character";
  Press(Qt::Key_Backspace);
  EXPECT_EQ(Text(), "aeb") << "Backspace takes the accent alone";
  view->SetText("ae\xCC\x81z");
  view->SetCursorPosition(1);
  Press(Qt::Key_Delete);
  EXPECT_EQ(Text(), "az") << "Delete takes the letter with its accent";
  Press(Qt::Key_Return);
  EXPECT_EQ(Text(), "a\r\nz");
}

// The clipboard reads line breaks as "\n"; pasted text's breaks become the
// body's CR LF.
TEST_F(BodyEditing, ClipboardKeysCopyCutAndPaste) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  view->SetText("one\r\ntwo three");
  view->SelectRange(0, 8);
  Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text().toStdString(), "one\ntwo");
  clipboard->clear();
  Press(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text().toStdString(), "one\ntwo");

  view->SelectRange(8, 14);
  Press(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text().toStdString(), " three");
  EXPECT_EQ(Text(), "one\r\ntwo");
  view->SelectRange(0, 3);
  Press(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(clipboard->text().toStdString(), "one");
  EXPECT_EQ(Text(), "\r\ntwo");

  clipboard->setText("a\nb\rc\r\nd");
  view->SetCursorPosition(0);
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), "a\r\nb\r\nc\r\nd\r\ntwo");
  clipboard->setText("!");
  Press(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Text(), "a\r\nb\r\nc\r\nd!\r\ntwo");
}

// As a text field groups them: the typed run is one step, a new line
// another; both redo keys make them again.
TEST_F(BodyEditing, UndoTakesTypedRunsBackWholeAndBothRedoKeysMakeThemAgain) {
  view->SetText("Hello");
  Press(Qt::Key_End, Qt::ControlModifier);
  Type(" world");
  Press(Qt::Key_Return);
  Type("again");
  EXPECT_EQ(Text(), "Hello world\r\nagain");
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "Hello world\r\n");
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "Hello world");
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "Hello");
  EXPECT_EQ(Cursor(), 5u);
  Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Text(), "Hello world");
  Press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Text(), "Hello world\r\n");
  Type("x");
  Press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Text(), "Hello world\r\nx") << "a new edit dropped what could be redone";
}

TEST_F(BodyEditing, TheMouseSelectsByDragByWordAndByLine) {
  view->SetText("alpha beta gamma\r\nsecond line");
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, PointOf(6));
  QTest::mouseMove(view->viewport(), PointOf(10));
  QMouseEvent drag(QEvent::MouseMove, PointOf(10), view->viewport()->mapToGlobal(PointOf(10)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &drag);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, PointOf(10));
  EXPECT_EQ(Selected(), "beta");

  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointOf(12));
  EXPECT_EQ(Selected(), "gamma");
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, PointOf(12));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, PointOf(12));
  EXPECT_EQ(Selected(), "alpha beta gamma\r\n") << "a triple click takes the line";

  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PointOf(2));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, PointOf(5));
  EXPECT_EQ(Selected(), "pha");
}

// Past the bottom edge the view scrolls on its own and the selection follows.
TEST_F(BodyEditing, DraggingPastTheEdgeScrollsAndSelectsOn) {
  view->SetText(Lines(100));
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, PointOf(0));
  const QPoint below(20, view->viewport()->height() + 20);
  QMouseEvent drag(QEvent::MouseMove, below, view->viewport()->mapToGlobal(below), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &drag);
  const std::size_t first = Cursor();
  const int firstTop = TopLine();
  EXPECT_TRUE(QTest::qWaitFor([&] { return TopLine() >= firstTop + 3; }, 5000));
  EXPECT_GT(Cursor(), first);
  EXPECT_EQ(view->Editor().Anchor(), 0u);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, below);
  const int stopped = TopLine();
  QTest::qWait(200);
  EXPECT_EQ(TopLine(), stopped) << "the view went on scrolling after the release";
}

TEST_F(BodyEditing, TheWheelScrollsByLinesAndATouchpadByPixels) {
  view->SetText(Lines(100));
  const qreal top = view->CursorRectAt(0).top();
  const QPointF at(20, 20);
  QWheelEvent notch(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &notch);
  EXPECT_EQ(TopLine(), QApplication::wheelScrollLines());
  QWheelEvent back(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &back);
  EXPECT_EQ(TopLine(), 0);
  EXPECT_EQ(view->CursorRectAt(0).top(), top);

  QWheelEvent swipe(at, view->viewport()->mapToGlobal(at), QPoint(0, -5), QPoint(0, -40),
                    Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
  QApplication::sendEvent(view->viewport(), &swipe);
  EXPECT_EQ(view->CursorRectAt(0).top(), top - 5) << "a touchpad scrolls by its pixels";
  EXPECT_EQ(Cursor(), 0u) << "scrolling moved the cursor";
}

// The view keeps its own rules for the focus; read-only, the body can still
// be walked, selected and copied, but not changed.
TEST_F(BodyEditing, ReadOnlyKeepsMovingSelectingAndCopying) {
  view->SetText("read only");
  view->SetReadOnly(true);
  Type("x");
  Press(Qt::Key_Backspace);
  Press(Qt::Key_V, Qt::ControlModifier);
  Press(Qt::Key_Return);
  EXPECT_EQ(Text(), "read only");
  Press(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Selected(), "read ");
  Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "read ");
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointOf(6));
  EXPECT_EQ(Selected(), "only");
}

// Far longer than a layout piece, a single line is walked, edited and read
// back as any other text; the pieces' edges are no place of their own.
TEST_F(BodyEditing, AParagraphOfManyPiecesIsOneText) {
  std::string line;
  while (line.size() < 3 * TBodyLayout::kPiece) {
    line += "word\xC3\xA4 ";
  }
  view->SetText(line);
  Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Cursor(), line.size());
  EXPECT_LE(view->CursorRectAt(Cursor()).bottom(), view->viewport()->height());
  // Walk back across every piece edge, one character at a time.
  std::size_t steps = 0;
  std::size_t position = Cursor();
  while (position > 0 && steps < line.size()) {
    const std::size_t previous = view->PreviousCharacter(position);
    ASSERT_LT(previous, position);
    ASSERT_EQ(view->NextCharacter(previous), position) << "at byte " << previous;
    position = previous;
    ++steps;
  }
  EXPECT_EQ(position, 0u);
  view->SetCursorPosition(TBodyLayout::kPiece);
  Type("X");
  std::string expected = line;
  expected.insert(view->Editor().Cursor() - 1, "X");
  EXPECT_EQ(Text(), expected);
}

// What the screen shows after each edit, painted only where the edit
// changed something, is what a whole new painting of the body shows.
TEST_F(BodyEditing, EachEditRepaintsAllThatItChanged) {
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  view->SetText("first line\r\nsecond line\r\na\rthird\r\nfourth line of the text\r\nfifth");
  const auto screenMatchesAWholePainting = [&](const char* step) {
    QApplication::processEvents();
    const QImage shown = view->screen()->grabWindow(view->winId()).toImage();
    const QImage whole = view->grab().toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
              whole.convertToFormat(QImage::Format_RGB32))
        << step;
  };
  screenMatchesAWholePainting("shown");
  view->SetCursorPosition(5);
  Type("ly");
  screenMatchesAWholePainting("typing in a line");
  Press(Qt::Key_Return);
  screenMatchesAWholePainting("a new line");
  Press(Qt::Key_Backspace);
  screenMatchesAWholePainting("lines joined");
  QGuiApplication::clipboard()->setText("\n");
  view->SetCursorPosition(Text().find("\rthird") + 1);
  Press(Qt::Key_V, Qt::ControlModifier);
  screenMatchesAWholePainting("a line break pasted after a lone CR");
  view->SelectRange(3, 40);
  Type("x");
  screenMatchesAWholePainting("a selection over lines typed over");
  for (int key = 0; key < 40; ++key) {
    Type("w ");
  }
  screenMatchesAWholePainting("typing that wraps");
  QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
}

}  // namespace
