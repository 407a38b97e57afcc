// The body and an input method, through the events that Qt's input method
// layer sends: text being composed is drawn at the cursor but stays out of
// the body until it is committed; a commit types, replacing the selection or
// the units before the cursor that a compose key or a prediction names; and
// the queries tell where the cursor is in the text around it.

#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QRect>
#include <QTextCharFormat>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "body_services_fixture.h"
#include "case_name.h"

namespace {

QString Qt16(std::u16string_view text) {
  return QString::fromStdU16String(std::u16string(text));
}

class BodyInputMethod : public BodyServicesTest {
 protected:
  QVariant Query(Qt::InputMethodQuery query) {
    QInputMethodQueryEvent event(query);
    QApplication::sendEvent(View(), &event);
    return event.value(query);
  }
  QRect CursorRectangle() { return Query(Qt::ImCursorRectangle).toRect(); }

  bool Send(QInputMethodEvent& event) {
    QApplication::sendEvent(View(), &event);
    return event.isAccepted();
  }
  void Compose(const QString& preedit, int cursor) {
    QInputMethodEvent event(preedit, {{QInputMethodEvent::Cursor, cursor, 1, {}}});
    Send(event);
  }
  void Commit(const QString& text, int replacementStart = 0, int replacementLength = 0) {
    QInputMethodEvent event;
    event.setCommitString(text, replacementStart, replacementLength);
    Send(event);
  }
};

// A click or a move of the cursor while composing ends the composition: no
// preedit stays drawn where the cursor was, and what the input method
// commits next goes where the cursor went.
TEST_F(BodyInputMethod, MovingTheCursorEndsTheComposition) {
  View()->SetText("Hello world");
  Show();
  const QImage plain = Picture();
  View()->SetCursorPosition(5);
  Compose(QStringLiteral("zz"), 2);
  ASSERT_NE(Picture(), plain);
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {},
                    View()->CursorRectAt(0).center().toPoint());
  EXPECT_EQ(View()->Editor().Cursor(), 0u);
  View()->SetCursorPosition(11);
  View()->SetCursorPosition(0);
  EXPECT_EQ(Picture(), plain) << "the preedit stayed drawn";
  Commit(QStringLiteral("Q"));
  EXPECT_EQ(Bytes(), "QHello world");
}

// The line that End looks at holds the text being composed, which the
// layout's own text does not: End reads no character past that text.
TEST_F(BodyInputMethod, EndWhileComposingGoesToTheLinesEnd) {
  View()->SetText("ab");
  Show();
  View()->SetCursorPosition(0);
  Compose(QString(20, QLatin1Char('i')), 20);
  QTest::keyClick(View(), Qt::Key_End);
  EXPECT_EQ(View()->Editor().Cursor(), View()->Editor().Bytes().Size());
}

TEST_F(BodyInputMethod, TextBeingComposedIsDrawnButStaysOutOfTheBody) {
  View()->SetText("Hello world");
  Show();
  View()->SetCursorPosition(5);
  int changes = 0;
  form->memo->OnChange = [&] { ++changes; };
  const QImage plain = Picture();
  const QRect plainCursor = CursorRectangle();

  Compose(QStringLiteral("xyz"), 3);
  EXPECT_EQ(Bytes(), "Hello world");
  EXPECT_EQ(changes, 0) << "a preedit reported as a change of the body";
  EXPECT_EQ(Query(Qt::ImSurroundingText).toString(), QStringLiteral("Hello world"));
  EXPECT_EQ(Query(Qt::ImCursorPosition).toInt(), 5);
  EXPECT_NE(Picture(), plain) << "the preedit is not drawn";
  const QRect composingEnd = CursorRectangle();
  EXPECT_GT(composingEnd.left(), plainCursor.left()) << "the caret is not after the preedit";

  // The input method moves its own cursor inside the preedit.
  Compose(QStringLiteral("xyz"), 1);
  const QRect composingInside = CursorRectangle();
  EXPECT_GT(composingInside.left(), plainCursor.left());
  EXPECT_LT(composingInside.left(), composingEnd.left());

  // Given up: the body is drawn as before it started.
  Compose(QString(), 0);
  EXPECT_EQ(Bytes(), "Hello world");
  EXPECT_EQ(Picture(), plain);
  EXPECT_EQ(CursorRectangle(), plainCursor);
  EXPECT_EQ(changes, 0);
}

TEST_F(BodyInputMethod, ACommitEndsTheCompositionAndTypesItsText) {
  View()->SetText("Hello world");
  Show();
  View()->SetCursorPosition(5);
  Compose(QStringLiteral(","), 1);
  Commit(QStringLiteral(","));
  EXPECT_EQ(Bytes(), "Hello, world");
  EXPECT_EQ(Query(Qt::ImCursorPosition).toInt(), 6);
  // Drawn once, as if typed: no preedit is left beside the committed comma.
  const QImage committed = Picture();
  View()->SetText("Hello, world");
  View()->SetCursorPosition(6);
  EXPECT_EQ(Picture(), committed);
}

// A composition started over a selection replaces it at once, as in Qt's
// fields: the selection is gone before the preedit is drawn, and the preedit
// stands where the selection began.
TEST_F(BodyInputMethod, ACompositionOverASelectionTakesItsPlace) {
  View()->SetText("Hello world");
  Show();
  View()->SelectRange(6, 11);
  Compose(QStringLiteral("w"), 1);
  EXPECT_EQ(Bytes(), "Hello ");
  EXPECT_FALSE(View()->Editor().HasSelection());
  EXPECT_EQ(View()->Editor().Cursor(), 6u);
  Compose(QStringLiteral("wö"), 2);
  Commit(QStringLiteral("wörld"));
  EXPECT_EQ(Bytes(), "Hello wörld");
}

struct TCommitCase {
  const char* name;
  std::string_view body;
  std::size_t anchor;
  std::size_t cursor;
  std::u16string_view commit;
  int replacementStart = 0;
  int replacementLength = 0;
  std::string_view expected = {};
  std::size_t expectedCursor = 0;
};

const TCommitCase kCommits[] = {
    {.name = "AtTheCursor",
     .body = "Hello world",
     .anchor = 5,
     .cursor = 5,
     .commit = u",",
     .expected = "Hello, world",
     .expectedCursor = 6},
    {.name = "OverTheSelection",
     .body = "Hello world",
     .anchor = 11,
     .cursor = 6,
     .commit = u"there",
     .expected = "Hello there",
     .expectedCursor = 11},
    {.name = "ANewlineIsALineBreak",
     .body = "ab",
     .anchor = 1,
     .cursor = 1,
     .commit = u"\n",
     .expected = "a\r\nb",
     .expectedCursor = 3},
    // A dead key's accent takes the letter typed before it.
    {.name = "ComposeReplacesTheCharacterBefore",
     .body = "Hello e",
     .anchor = 7,
     .cursor = 7,
     .commit = u"\u00E9",
     .replacementStart = -1,
     .replacementLength = 1,
     .expected = "Hello \u00E9",
     .expectedCursor = 8},
    {.name = "PredictionCompletesTheWord",
     .body = "I am hap!",
     .anchor = 8,
     .cursor = 8,
     .commit = u"happy",
     .replacementStart = -3,
     .replacementLength = 3,
     .expected = "I am happy!",
     .expectedCursor = 10},
    // Replacements count UTF-16 units: a character beyond U+FFFF is two.
    {.name = "ReplacementCountsUnitsNotBytes",
     .body = "x\U0001F600",
     .anchor = 5,
     .cursor = 5,
     .commit = u"y",
     .replacementStart = -2,
     .replacementLength = 2,
     .expected = "xy",
     .expectedCursor = 2},
    // An escaped byte is one unit of three bytes.
    {.name = "ReplacementOfAnEscapedByte",
     .body = "a\xED\xB2\x80",
     .anchor = 4,
     .cursor = 4,
     .commit = u"b",
     .replacementStart = -1,
     .replacementLength = 1,
     .expected = "ab",
     .expectedCursor = 2},
    {.name = "ReplacementAfterTheCursor",
     .body = "abcd",
     .anchor = 1,
     .cursor = 1,
     .commit = u"X",
     .replacementStart = 1,
     .replacementLength = 2,
     .expected = "abX",
     .expectedCursor = 3},
    // An input method that takes back what it typed commits nothing.
    {.name = "ReplacementByNothingDeletes",
     .body = "abc",
     .anchor = 3,
     .cursor = 3,
     .commit = u"",
     .replacementStart = -2,
     .replacementLength = 1,
     .expected = "ac",
     .expectedCursor = 1},
    {.name = "InTheSecondParagraph",
     .body = "one\r\ntwx",
     .anchor = 8,
     .cursor = 8,
     .commit = u"o",
     .replacementStart = -1,
     .replacementLength = 1,
     .expected = "one\r\ntwo",
     .expectedCursor = 8},
};

void PrintTo(const TCommitCase& row, std::ostream* out) {
  *out << row.name;
}

class BodyInputMethodCommit : public BodyInputMethod,
                              public ::testing::WithParamInterface<TCommitCase> {};

TEST_P(BodyInputMethodCommit, TypesTheCommittedText) {
  const TCommitCase& row = GetParam();
  View()->SetText(std::string(row.body));
  Show();
  View()->SelectRange(row.anchor, row.cursor);
  Commit(Qt16(row.commit), row.replacementStart, row.replacementLength);
  EXPECT_EQ(Bytes(), row.expected);
  EXPECT_EQ(View()->Editor().Cursor(), row.expectedCursor);
  EXPECT_FALSE(View()->Editor().HasSelection());
}

INSTANTIATE_TEST_SUITE_P(BodyInputMethod, BodyInputMethodCommit, ::testing::ValuesIn(kCommits),
                         TCaseName());

// The input method works on the cursor's paragraph, in its UTF-16 units.
TEST_F(BodyInputMethod, QueriesDescribeTheCursorInItsParagraph) {
  View()->SetText("First line\r\nSecond \U0001F600 line");
  Show();
  const QRect start = CursorRectangle();
  constexpr std::size_t kSecond = 12;
  View()->SelectRange(kSecond + 7, kSecond + 11);

  EXPECT_TRUE(Query(Qt::ImEnabled).toBool());
  EXPECT_FALSE(Query(Qt::ImReadOnly).toBool());
  EXPECT_TRUE(Query(Qt::ImHints).toInt() & Qt::ImhMultiLine);
  EXPECT_EQ(Query(Qt::ImSurroundingText).toString(), Qt16(u"Second \U0001F600 line"));
  EXPECT_EQ(Query(Qt::ImCursorPosition).toInt(), 9);
  EXPECT_EQ(Query(Qt::ImAnchorPosition).toInt(), 7);
  EXPECT_EQ(Query(Qt::ImCurrentSelection).toString(), Qt16(u"\U0001F600"));
  EXPECT_EQ(Query(Qt::ImTextBeforeCursor).toString(), Qt16(u"Second \U0001F600"));
  EXPECT_EQ(Query(Qt::ImTextAfterCursor).toString(), QStringLiteral(" line"));
  EXPECT_EQ(Query(Qt::ImAbsolutePosition).toLongLong(), 10 + 1 + 9);

  const QRect cursor = CursorRectangle();
  const QRect anchor = Query(Qt::ImAnchorRectangle).toRect();
  EXPECT_TRUE(View()->rect().contains(cursor)) << "outside the control";
  EXPECT_GT(cursor.top(), start.top()) << "not on the second line";
  EXPECT_EQ(anchor.top(), cursor.top());
  EXPECT_LT(anchor.left(), cursor.left());

  // A selection over a line break reads it as a newline.
  View()->SelectRange(6, kSecond + 3);
  EXPECT_EQ(Query(Qt::ImCurrentSelection).toString(), QStringLiteral("line\nSec"));
  EXPECT_EQ(Query(Qt::ImSurroundingText).toString(), Qt16(u"Second \U0001F600 line"));
  EXPECT_EQ(Query(Qt::ImCursorPosition).toInt(), 3);
}

TEST_F(BodyInputMethod, AReadOnlyBodyTakesNothingFromAnInputMethod) {
  View()->SetText("Hello");
  form->memo->SetReadOnly(true);
  Show();
  View()->SetCursorPosition(5);
  const QImage before = Picture();
  EXPECT_FALSE(Query(Qt::ImEnabled).toBool());
  EXPECT_TRUE(Query(Qt::ImReadOnly).toBool());

  Compose(QStringLiteral("xyz"), 3);
  EXPECT_EQ(Picture(), before);
  Commit(QStringLiteral("!"));
  Commit(QStringLiteral("J"), -5, 1);
  EXPECT_EQ(Bytes(), "Hello");

  form->memo->SetReadOnly(false);
  EXPECT_TRUE(Query(Qt::ImEnabled).toBool());
  Commit(QStringLiteral("!"));
  EXPECT_EQ(Bytes(), "Hello!");
}

}  // namespace
