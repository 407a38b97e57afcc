// The arrow keys in every direction of text, against Qt's own field: the same
// paragraph in the body control and in a QPlainTextEdit, the same keys sent
// to both, and the cursor compared after every key. In a right-to-left
// paragraph Left goes on in the text and Right back, by character and by word;
// in every script a character is a whole cluster and a word what Qt's is.

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "toolkit/body/body_view.h"

namespace {

struct TKey {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

constexpr TKey kLeft{Qt::Key_Left};
constexpr TKey kRight{Qt::Key_Right};
constexpr TKey kWordLeft{Qt::Key_Left, Qt::ControlModifier};
constexpr TKey kWordRight{Qt::Key_Right, Qt::ControlModifier};
constexpr TKey kSelectLeft{Qt::Key_Left, Qt::ShiftModifier};
constexpr TKey kSelectRight{Qt::Key_Right, Qt::ShiftModifier};

struct TDirectionCase {
  const char* name;
  const char* text;
  std::vector<TKey> keys;
};

const std::vector<TKey> kWalk = {kLeft,        kLeft,      kLeft,       kRight,      kWordLeft,
                                 kWordLeft,    kWordRight, kSelectLeft, kSelectLeft, kRight,
                                 kSelectRight, kLeft,      kWordLeft,   kWordLeft,   kWordLeft};

// From the start of a paragraph that runs left to right, on into it.
const std::vector<TKey> kForwardWalk = {kRight,       kRight,       kRight, kWordRight, kWordRight,
                                        kSelectRight, kSelectRight, kLeft,  kWordLeft,  kRight,
                                        kSelectLeft,  kWordRight,   kRight, kRight,     kWordRight,
                                        kSelectRight, kWordLeft,    kLeft,  kLeft};

const TDirectionCase kDirectionCases[] = {
    {.name = "latin", .text = "hello brave new world", .keys = kWalk},
    {.name = "arabic", .text = "مرحبا بالعالم الجميل اليوم", .keys = kWalk},
    {.name = "hebrew", .text = "שלום עולם יפה מאוד", .keys = kWalk},
    {.name = "hebrew_with_latin_and_digits", .text = "שלום abc 123 עולם טוב", .keys = kWalk},
    {.name = "latin_with_hebrew", .text = "abc שלום עולם def", .keys = kWalk},
    {.name = "arabic_after_a_neutral_start", .text = "123 مرحبا بالعالم", .keys = kWalk},
    {.name = "devanagari", .text = "हिन्दी भाषा में लिखा गया", .keys = kForwardWalk},
    {.name = "thai", .text = "ภาษาไทยเป็นภาษาที่สวยงาม มาก", .keys = kForwardWalk},
    {.name = "emoji_with_zwj_and_flags",
     .text =
         "ok \U0001F468\u200D\U0001F469\u200D\U0001F467 and \U0001F1F8\U0001F1EA \U0001F600 end",
     .keys = kForwardWalk},
    {.name = "combining_marks",
     .text = "cafe\u0301 na\u0308ive re\u0301sume\u0301 x",
     .keys = kForwardWalk},
    {.name = "cjk", .text = "中文文本没有空格但是每个字", .keys = kForwardWalk},
    {.name = "tabs", .text = "a\tb\t\tc d\te", .keys = kForwardWalk},
};

class BodyDirection : public testing::TestWithParam<TDirectionCase> {
 protected:
  void SetUp() override {
    QFont font = QApplication::font();
    font.setPixelSize(12);
    body = std::make_unique<TBodyView>(nullptr);
    reference = std::make_unique<QPlainTextEdit>();
    for (QWidget* widget :
         {static_cast<QWidget*>(body.get()), static_cast<QWidget*>(reference.get())}) {
      widget->setFont(font);
      widget->resize(400, 120);
      widget->show();
    }
  }

  // The body's cursor in UTF-16 units, as the reference counts.
  int BodyCursor() const {
    const std::string text = body->Editor().Bytes().Text();
    return static_cast<int>(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(body->Editor().Cursor())).size());
  }

  void Press(QWidget* widget, const TKey& key) {
    widget->activateWindow();
    widget->setFocus();
    QTest::keyClick(widget, key.key, key.modifiers);
  }

  std::unique_ptr<TBodyView> body;
  std::unique_ptr<QPlainTextEdit> reference;
};

TEST_P(BodyDirection, ArrowsMoveAsInQtsOwnField) {
  const TDirectionCase& testCase = GetParam();
  body->SetText(testCase.text);
  body->SetCursorPosition(0);
  reference->setPlainText(QString::fromUtf8(testCase.text));
  reference->moveCursor(QTextCursor::Start);
  for (std::size_t step = 0; step < testCase.keys.size(); ++step) {
    Press(body.get(), testCase.keys[step]);
    Press(reference.get(), testCase.keys[step]);
    ASSERT_EQ(BodyCursor(), reference->textCursor().position()) << "after key " << step + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, BodyDirection, testing::ValuesIn(kDirectionCases), TCaseName());

struct TParagraphRun {
  const char* name;
  const char* text;
  bool rightToLeft;
};

// A paragraph runs the way of its first strong character, and left to right
// without one, escaped bytes and digits being none.
const TParagraphRun kParagraphRuns[] = {
    {.name = "latin", .text = "hello brave world", .rightToLeft = false},
    {.name = "hebrew", .text = "שלום עולם יפה", .rightToLeft = true},
    {.name = "arabic_after_digits", .text = "123 مرحبا بالعالم", .rightToLeft = true},
    {.name = "hebrew_then_latin", .text = "שלום abc", .rightToLeft = true},
    {.name = "latin_then_hebrew", .text = "abc שלום עולם", .rightToLeft = false},
    {.name = "hebrew_after_escapes",
     .text = "\xED\xB2\x80\xED\xB3\xBF שלום עולם",
     .rightToLeft = true},
    {.name = "escapes_only", .text = "\xED\xB2\x80\xED\xB3\xBF\xED\xB2\x81", .rightToLeft = false},
};

class ParagraphRun : public testing::TestWithParam<TParagraphRun> {};

// Its end lies left of its start, or right of it: a mixed paragraph shows
// the way its words follow one another. Like Qt's plain text field, the body
// draws every paragraph from the view's left edge.
TEST_P(ParagraphRun, EndsOnTheSideOfItsDirection) {
  const TParagraphRun& run = GetParam();
  TBodyView body(nullptr);
  body.resize(400, 120);
  body.SetText(run.text);
  body.show();
  const qreal start = body.CursorRectAt(0).left();
  const qreal end = body.CursorRectAt(std::strlen(run.text)).left();
  if (run.rightToLeft) {
    EXPECT_LT(end, start);
  } else {
    EXPECT_GT(end, start);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParagraphRun, testing::ValuesIn(kParagraphRuns), TCaseName());

// A paragraph too long to be laid out at once runs one way throughout: its
// start, thousands of escaped bytes before the first word, runs the way of
// that word, as its lines after do.
TEST(ParagraphRunAtLength, ALongStartWithoutAStrongCharacterRunsTheWayOfTheWordAfterIt) {
  std::string text;
  for (int escape = 0; escape < 3000; ++escape) {
    text += "\xED\xB2\x80";
  }
  text += " שלום עולם";
  TBodyView body(nullptr);
  body.resize(400, 300);
  body.SetText(text);
  body.show();
  const QRectF first = body.CursorRectAt(0);
  const QRectF second = body.CursorRectAt(3);
  ASSERT_EQ(first.top(), second.top());
  EXPECT_LT(second.left(), first.left()) << "the first line runs left to right";
}

}  // namespace
