// What a screen reader learns of the body and does with it: an editable text
// under the name its control gave it, read in characters in which a line
// break counts as one and reads as "\n", taken apart by characters, words,
// lines on the screen and paragraphs; its caret and selection, and edits
// through the editable text interface. The reports a screen reader hears are
// caught by an update handler of our own.

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "body_services_fixture.h"
#include "case_name.h"

namespace {

QString Qt16(std::u16string_view text) {
  return QString::fromStdU16String(std::u16string(text));
}

struct TReport {
  QAccessible::Event type;
  QObject* object;
  int cursor = -1;
  int selectionStart = -1;
  int selectionEnd = -1;
  int changePosition = -1;
  QString removed = {};
  QString inserted = {};
};

// Accessibility switched on, with every report recorded instead of sent on.
// Only the platform's own accessibility switches it on, when a screen reader
// asks; Qt has no public call for it, so this goes through the platform
// layer as a screen reader's bridge does.
class TReportRecorder {
 public:
  TReportRecorder()
      : platform(QGuiApplicationPrivate::platformIntegration()->accessibility()),
        wasActive(platform->isActive()) {
    Reports().clear();
    previous = QAccessible::installUpdateHandler(&Record);
    platform->setActive(true);
  }
  ~TReportRecorder() {
    platform->setActive(wasActive);
    QAccessible::installUpdateHandler(previous);
    Reports().clear();
  }
  TReportRecorder(const TReportRecorder&) = delete;
  TReportRecorder& operator=(const TReportRecorder&) = delete;

  static std::vector<TReport>& Reports() {
    static std::vector<TReport> reports;
    return reports;
  }
  // The last report of this kind about the object, or nullptr.
  static const TReport* Last(QAccessible::Event type, const QObject* object) {
    const std::vector<TReport>& reports = Reports();
    for (auto report = reports.rbegin(); report != reports.rend(); ++report) {
      if (report->type == type && report->object == object) {
        return &*report;
      }
    }
    return nullptr;
  }

 private:
  static void Record(QAccessibleEvent* event) {
    TReport report{.type = event->type(), .object = event->object()};
    switch (event->type()) {
      case QAccessible::TextCaretMoved:
        report.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
      case QAccessible::TextSelectionChanged: {
        const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        report.cursor = selection->cursorPosition();
        report.selectionStart = selection->selectionStart();
        report.selectionEnd = selection->selectionEnd();
        break;
      }
      case QAccessible::TextUpdated: {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        report.changePosition = update->changePosition();
        report.removed = update->textRemoved();
        report.inserted = update->textInserted();
        break;
      }
      default:
        break;
    }
    Reports().push_back(report);
  }

  QPlatformAccessibility* platform;
  bool wasActive;
  QAccessible::UpdateHandler previous;
};

// Two paragraphs of which the second holds a character beyond U+FFFF and a
// letter with a combining accent, and a third short one. In characters:
// "Hello wonderful world" 0-21, its line break 21, "smile " 22-28, the smiley
// 28-30, " " 30, "cafe" and the accent 31-36, the line break 36, "last" 37-41.
constexpr std::string_view kBody = "Hello wonderful world\r\nsmile \U0001F600 cafe\u0301\r\nlast";
constexpr int kCharacters = 41;

class BodyAccessible : public BodyServicesTest {
 protected:
  QAccessibleInterface* Accessible() const { return QAccessible::queryAccessibleInterface(View()); }
  QAccessibleTextInterface* Text() const { return Accessible()->textInterface(); }
  QAccessibleEditableTextInterface* Editable() const {
    return Accessible()->editableTextInterface();
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form->Widget()->windowHandle(), key, modifiers);
  }

  TReportRecorder recorder;
};

TEST_F(BodyAccessible, IsAnEditableTextUnderTheNameOfItsControl) {
  form->memo->SetAccessibleName(u"Nachricht");
  View()->SetText(std::string(kBody));
  Show();
  QAccessibleInterface* body = Accessible();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->role(), QAccessible::EditableText);
  EXPECT_TRUE(body->state().multiLine);
  EXPECT_TRUE(body->state().editable);
  EXPECT_FALSE(body->state().readOnly);
  EXPECT_TRUE(body->state().focused);
  ASSERT_NE(Text(), nullptr);
  ASSERT_NE(Editable(), nullptr);
  EXPECT_EQ(body->text(QAccessible::Name), QStringLiteral("Nachricht"));

  // Neither typing nor an edit by the screen reader renames it.
  Press(Qt::Key_X);
  Editable()->insertText(0, QStringLiteral("Dear Anna,\n"));
  EXPECT_EQ(Accessible()->text(QAccessible::Name), QStringLiteral("Nachricht"));
}

TEST_F(BodyAccessible, AReadOnlyBodyCanBeReadButNotEdited) {
  View()->SetText(std::string(kBody));
  form->memo->SetReadOnly(true);
  Show();
  EXPECT_EQ(Editable(), nullptr);
  EXPECT_TRUE(Accessible()->state().readOnly);
  EXPECT_FALSE(Accessible()->state().editable);
  ASSERT_NE(Text(), nullptr);
  EXPECT_EQ(Text()->characterCount(), kCharacters);
  Text()->setSelection(0, 0, 5);
  EXPECT_EQ(Text()->selectionCount(), 1);
}

TEST_F(BodyAccessible, ReadsCharactersWithALineBreakAsOneNewline) {
  View()->SetText(std::string(kBody));
  Show();
  EXPECT_EQ(Text()->characterCount(), kCharacters);
  EXPECT_EQ(Text()->text(0, kCharacters),
            Qt16(u"Hello wonderful world\nsmile \U0001F600 cafe\u0301\nlast"));
  EXPECT_EQ(Text()->text(18, 25), QStringLiteral("rld\nsmi"));
  EXPECT_EQ(Text()->text(28, 30), Qt16(u"\U0001F600"));
  EXPECT_EQ(Text()->text(36, 41), QStringLiteral("\nlast"));
  // A range past the end stops at the end.
  EXPECT_EQ(Text()->text(37, 100), QStringLiteral("last"));
}

enum class TWhere { At, Before, After };

struct TUnitCase {
  const char* name;
  TWhere where;
  QAccessible::TextBoundaryType boundary;
  int offset;
  std::u16string_view text;
  int start;
  int end;
};

const TUnitCase kUnits[] = {
    {"Letter", TWhere::At, QAccessible::CharBoundary, 0, u"H", 0, 1},
    {"Astral", TWhere::At, QAccessible::CharBoundary, 28, u"\U0001F600", 28, 30},
    {"InsideAstral", TWhere::At, QAccessible::CharBoundary, 29, u"\U0001F600", 28, 30},
    {"Combined", TWhere::At, QAccessible::CharBoundary, 34, u"e\u0301", 34, 36},
    {"LineBreak", TWhere::At, QAccessible::CharBoundary, 21, u"\n", 21, 22},
    {"CharacterBeforeAstralEnd", TWhere::Before, QAccessible::CharBoundary, 30, u"\U0001F600", 28,
     30},
    {"CharacterAfterAstral", TWhere::After, QAccessible::CharBoundary, 28, u" ", 30, 31},
    {"Word", TWhere::At, QAccessible::WordBoundary, 8, u"wonderful", 6, 15},
    {"WordWithAccent", TWhere::At, QAccessible::WordBoundary, 32, u"cafe\u0301", 31, 36},
    {"Spaces", TWhere::At, QAccessible::WordBoundary, 5, u" ", 5, 6},
    {"WordAfterTheFirst", TWhere::After, QAccessible::WordBoundary, 2, u" ", 5, 6},
    {"WordBeforeASpace", TWhere::Before, QAccessible::WordBoundary, 5, u"Hello", 0, 5},
    {"LineBreakAsAWord", TWhere::At, QAccessible::WordBoundary, 21, u"\n", 21, 22},
    {"WordAfterTheLastOfAParagraph", TWhere::After, QAccessible::WordBoundary, 16, u"\n", 21, 22},
    {"WordBeforeTheFirstOfAParagraph", TWhere::Before, QAccessible::WordBoundary, 24, u"\n", 21,
     22},
    {"Line", TWhere::At, QAccessible::LineBoundary, 8, u"Hello wonderful world", 0, 21},
    {"LineOfTheLast", TWhere::At, QAccessible::LineBoundary, 38, u"last", 37, 41},
    {"Paragraph", TWhere::At, QAccessible::ParagraphBoundary, 8, u"Hello wonderful world\n", 0, 22},
    {"MiddleParagraph", TWhere::At, QAccessible::ParagraphBoundary, 25,
     u"smile \U0001F600 cafe\u0301\n", 22, 37},
    {"LastParagraph", TWhere::At, QAccessible::ParagraphBoundary, 41, u"last", 37, 41},
    {"ParagraphBefore", TWhere::Before, QAccessible::ParagraphBoundary, 25,
     u"Hello wonderful world\n", 0, 22},
    {"ParagraphAfter", TWhere::After, QAccessible::ParagraphBoundary, 8,
     u"smile \U0001F600 cafe\u0301\n", 22, 37},
    {"NothingBeforeTheFirst", TWhere::Before, QAccessible::ParagraphBoundary, 5, u"", 0, 0},
    {"NothingAfterTheLast", TWhere::After, QAccessible::ParagraphBoundary, 39, u"", 41, 41},
    {"Everything", TWhere::At, QAccessible::NoBoundary, 25,
     u"Hello wonderful world\nsmile \U0001F600 cafe\u0301\nlast", 0, 41},
};

void PrintTo(const TUnitCase& row, std::ostream* out) {
  *out << row.name;
}

class BodyAccessibleUnit : public BodyAccessible,
                           public ::testing::WithParamInterface<TUnitCase> {};

TEST_P(BodyAccessibleUnit, HoldsTheOffset) {
  const TUnitCase& row = GetParam();
  View()->SetText(std::string(kBody));
  Show();
  int start = -1;
  int end = -1;
  QString text;
  switch (row.where) {
    case TWhere::At:
      text = Text()->textAtOffset(row.offset, row.boundary, &start, &end);
      break;
    case TWhere::Before:
      text = Text()->textBeforeOffset(row.offset, row.boundary, &start, &end);
      break;
    case TWhere::After:
      text = Text()->textAfterOffset(row.offset, row.boundary, &start, &end);
      break;
  }
  EXPECT_EQ(text, Qt16(row.text));
  EXPECT_EQ(start, row.start);
  EXPECT_EQ(end, row.end);
}

INSTANTIATE_TEST_SUITE_P(BodyAccessible, BodyAccessibleUnit, ::testing::ValuesIn(kUnits),
                         TCaseName());

// A paragraph wider than the body is read a line of the screen at a time,
// each line after the one before and starting at the left edge.
TEST_F(BodyAccessible, ALineIsALineOnTheScreen) {
  std::string paragraph;
  for (int word = 0; word < 40; ++word) {
    paragraph += (word > 0 ? " word" : "word") + std::to_string(word);
  }
  View()->SetText(paragraph + "\r\nnext");
  Show();
  const int paragraphEnd = static_cast<int>(paragraph.size());
  const QRect first = Text()->characterRect(0);

  QString joined;
  int lines = 0;
  int offset = 0;
  int top = first.top() - 1;
  while (offset < paragraphEnd && lines <= paragraphEnd) {
    SCOPED_TRACE(offset);
    int start = -1;
    int end = -1;
    const QString line = Text()->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
    ASSERT_EQ(start, offset) << "the line does not start where the one before ended";
    ASSERT_GT(end, start);
    EXPECT_EQ(line, Text()->text(start, end));
    const QRect rect = Text()->characterRect(start);
    EXPECT_EQ(rect.left(), first.left());
    EXPECT_GT(rect.top(), top) << "not below the line before";
    top = rect.top();
    joined += (lines > 0 ? QStringLiteral(" ") : QString()) + line;
    ++lines;
    int nextStart = -1;
    int nextEnd = -1;
    Text()->textAfterOffset(offset, QAccessible::LineBoundary, &nextStart, &nextEnd);
    // The space that the line wrapped at is no line's.
    EXPECT_TRUE(nextStart == end + 1 || nextStart == paragraphEnd + 1) << nextStart;
    offset = end + 1;
  }
  EXPECT_GT(lines, 2);
  EXPECT_EQ(joined, QString::fromStdString(paragraph));
}

// A magnifier follows the character itself: its box spans it, up to the next.
TEST_F(BodyAccessible, ACharactersBoxSpansTheCharacter) {
  View()->SetText("Wide\r\nx");
  Show();
  const QRect first = Text()->characterRect(0);
  const QRect second = Text()->characterRect(1);
  EXPECT_GT(first.width(), 3);
  EXPECT_EQ(first.top(), second.top());
  EXPECT_NEAR(first.right() + 1, second.left(), 1);
  const QRect nextLine = Text()->characterRect(5);
  EXPECT_GT(nextLine.top(), first.top());
  EXPECT_EQ(nextLine.left(), first.left());
}

TEST_F(BodyAccessible, TheCaretIsReportedWhereverItMoves) {
  View()->SetText(std::string(kBody));
  Show();
  const auto lastCaret = [&] {
    const TReport* report = TReportRecorder::Last(QAccessible::TextCaretMoved, View());
    return report != nullptr ? report->cursor : -1;
  };
  Press(Qt::Key_End);
  EXPECT_EQ(Text()->cursorPosition(), 21);
  EXPECT_EQ(lastCaret(), 21);
  Press(Qt::Key_Right);
  EXPECT_EQ(Text()->cursorPosition(), 22) << "a line break is one character";
  EXPECT_EQ(lastCaret(), 22);
  for (int key = 0; key < 7; ++key) {
    Press(Qt::Key_Right);
  }
  EXPECT_EQ(Text()->cursorPosition(), 30) << "the smiley is one step of two units";
  EXPECT_EQ(lastCaret(), 30);
  Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Text()->cursorPosition(), kCharacters);
  EXPECT_EQ(lastCaret(), kCharacters);

  // The screen reader moves it too, and hears where.
  Text()->setCursorPosition(22);
  EXPECT_EQ(View()->Editor().Cursor(), 23u) << "not after the line break";
  EXPECT_EQ(lastCaret(), 22);
  Press(Qt::Key_Left);
  EXPECT_EQ(Text()->cursorPosition(), 21);
  EXPECT_EQ(View()->Editor().Cursor(), 21u);
}

TEST_F(BodyAccessible, SelectsAcrossALineBreakInCharacters) {
  View()->SetText(std::string(kBody));
  Show();
  Text()->setSelection(0, 18, 25);
  EXPECT_EQ(View()->Editor().SelectedBytes(), "rld\r\nsmi");
  EXPECT_EQ(Text()->selectionCount(), 1);
  int start = -1;
  int end = -1;
  Text()->selection(0, &start, &end);
  EXPECT_EQ(start, 18);
  EXPECT_EQ(end, 25);
  EXPECT_EQ(Text()->cursorPosition(), 25);
  const TReport* selected = TReportRecorder::Last(QAccessible::TextSelectionChanged, View());
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->selectionStart, 18);
  EXPECT_EQ(selected->selectionEnd, 25);

  // Backwards: the caret at the start, the range the same.
  Text()->setSelection(0, 25, 18);
  Text()->selection(0, &start, &end);
  EXPECT_EQ(start, 18);
  EXPECT_EQ(end, 25);
  EXPECT_EQ(Text()->cursorPosition(), 18);

  Text()->removeSelection(0);
  EXPECT_EQ(Text()->selectionCount(), 0);
  EXPECT_FALSE(View()->Editor().HasSelection());
  EXPECT_EQ(Text()->cursorPosition(), 18);
}

TEST_F(BodyAccessible, EditsThroughTheScreenReaderChangeTheBytes) {
  View()->SetText(std::string(kBody));
  Show();
  Editable()->replaceText(6, 15, QStringLiteral("big"));
  EXPECT_EQ(Bytes(), "Hello big world\r\nsmile \U0001F600 cafe\u0301\r\nlast");
  Editable()->insertText(15, QStringLiteral("!\nP.S."));
  EXPECT_EQ(Bytes(), "Hello big world!\r\nP.S.\r\nsmile \U0001F600 cafe\u0301\r\nlast");
  // The line break after "P.S." is one character: deleting it joins the lines.
  Editable()->deleteText(21, 22);
  EXPECT_EQ(Bytes(), "Hello big world!\r\nP.S.smile \U0001F600 cafe\u0301\r\nlast");
  // A range named from its end is the same range.
  Editable()->deleteText(29, 27);
  EXPECT_EQ(Bytes(), "Hello big world!\r\nP.S.smile  cafe\u0301\r\nlast");
  EXPECT_EQ(Text()->characterCount(), 38);
}

// An edit that names an offset past either end of the text changes nothing,
// rather than taking the nearest end for it.
TEST_F(BodyAccessible, EditsOutsideTheTextChangeNothing) {
  View()->SetText("Hello");
  Show();
  Editable()->insertText(2147483647, QStringLiteral("q"));
  Editable()->insertText(6, QStringLiteral("q"));
  Editable()->insertText(-1, QStringLiteral("q"));
  Editable()->deleteText(1, 2147483647);
  Editable()->deleteText(-5, 1);
  Editable()->replaceText(0, 6, QStringLiteral("q"));
  EXPECT_EQ(Bytes(), "Hello");
  Editable()->insertText(5, QStringLiteral("!"));
  EXPECT_EQ(Bytes(), "Hello!");
}

// A screen reader speaks what an edit took out and put in from its report.
TEST_F(BodyAccessible, AnEditReportsWhatItRemovedAndInserted) {
  View()->SetText(std::string(kBody));
  Show();
  Text()->setCursorPosition(22);
  Press(Qt::Key_X);
  const TReport* typed = TReportRecorder::Last(QAccessible::TextUpdated, View());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->changePosition, 22);
  EXPECT_EQ(typed->removed, QString());
  EXPECT_EQ(typed->inserted, QStringLiteral("x"));

  Text()->setSelection(0, 18, 25);
  Press(Qt::Key_Delete);
  const TReport* erased = TReportRecorder::Last(QAccessible::TextUpdated, View());
  ASSERT_NE(erased, nullptr);
  EXPECT_EQ(erased->changePosition, 18);
  EXPECT_EQ(erased->removed, QStringLiteral("rld\nxsm"));
  EXPECT_EQ(erased->inserted, QString());
  EXPECT_EQ(Text()->cursorPosition(), 18);
  EXPECT_EQ(TReportRecorder::Last(QAccessible::TextCaretMoved, View())->cursor, 18);

  // Undo and redo report the text they give back and take again.
  Press(Qt::Key_Z, Qt::ControlModifier);
  const TReport* undone = TReportRecorder::Last(QAccessible::TextUpdated, View());
  ASSERT_NE(undone, nullptr);
  EXPECT_EQ(undone->changePosition, 18);
  EXPECT_EQ(undone->removed, QString());
  EXPECT_EQ(undone->inserted, QStringLiteral("rld\nxsm"));
  Press(Qt::Key_Y, Qt::ControlModifier);
  const TReport* redone = TReportRecorder::Last(QAccessible::TextUpdated, View());
  ASSERT_NE(redone, nullptr);
  EXPECT_EQ(redone->changePosition, 18);
  EXPECT_EQ(redone->removed, QStringLiteral("rld\nxsm"));
  EXPECT_EQ(redone->inserted, QString());
}

}  // namespace
