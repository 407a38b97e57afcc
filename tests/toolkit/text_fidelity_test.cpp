// Byte strings through the real widgets on the locale under test: whatever
// is set into an edit, list, memo or window caption reads back from the
// widget byte for byte, and text typed into a memo arrives as the locale's
// bytes with CR LF line breaks. The program's own texts, in labels, buttons
// and accessible names, reach the widgets as the Unicode they are.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "all_controls_form.h"
#include "qt_test_main.h"
#include "runtime/code_page.h"
#include "runtime/errors.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/qt_text.h"

using namespace std::literals;

namespace {

struct TTextCase {
  std::string_view name;
  std::string_view bytes;
};

constexpr TTextCase kTexts[] = {
    {.name = "plain", .bytes = "Veltrane Mail   01.02.2024 10:11:12"},
    {.name = "lone_cr", .bytes = "a\rb"},
    {.name = "lone_lf", .bytes = "a\nb"},
    {.name = "crlf", .bytes = "a\r\nb"},
    {.name = "cr_then_crlf", .bytes = "\r\r\n"},
    {.name = "lf_then_cr", .bytes = "\n\r"},
    {.name = "trailing_crlf", .bytes = "line\r\n"},
    {.name = "empty_lines", .bytes = "\r\n\r\n--------\r\n"},
    {.name = "overlong", .bytes = "\xC0\xAF\xE0\x80\xAF"},
    {.name = "encoded_surrogate", .bytes = "\xED\xA0\x80\xED\xBF\xBF"},
    {.name = "truncated", .bytes = "a\xE2\x82"},
    {.name = "truncated_inside", .bytes = "\xF0\x9F\x98z"},
    {.name = "stray_bytes", .bytes = "\x80\xBF\xFE\xFF"},
    {.name = "no_break_space",
     .bytes = "a\xC2\xA0"
              "b"},
    {.name = "line_separator",
     .bytes = "a\xE2\x80\xA8"
              "b"},
    {.name = "paragraph_separator",
     .bytes = "a\xE2\x80\xA9"
              "b"},
    {.name = "frame_marks", .bytes = "\xEF\xB7\x90\xEF\xB7\x91"},
    {.name = "object_mark", .bytes = "\xEF\xBF\xBC"},
    {.name = "byte_order_mark", .bytes = "\xEF\xBB\xBFx"},
    {.name = "astral", .bytes = "\xF0\x9F\x98\x80"},
    {.name = "controls", .bytes = "\x01\x07\x08\t\x0B\x0C\x1B\x7F"},
    {.name = "title_mark", .bytes = "a[*]b[*][*]"},
    {.name = "ampersands", .bytes = "&a&&b"},
};

std::string EveryByteValue() {
  std::string bytes;
  for (int value = 1; value < 256; ++value) {
    bytes += static_cast<char>(value);
  }
  return bytes;
}

class TextFidelityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TAllControlsForm>();
    form->Widget()->winId();
  }

  // What each widget holds, read from the widget itself.
  void ExpectEveryWidgetHolds(const std::string& bytes) {
    form->edit->SetText(bytes);
    EXPECT_EQ(form->edit->Text(), bytes) << "edit";
    form->list->Clear();
    form->list->Add(bytes);
    EXPECT_EQ(form->list->Item(0), bytes) << "list";
    form->memo->SetText(bytes);
    EXPECT_EQ(form->memo->Text(), bytes) << "memo";
    form->SetCaption(bytes);
    EXPECT_EQ(FromQString(form->Widget()->windowHandle()->title()), bytes) << "window title";
  }

  void Type(Qt::Key key, std::u16string_view text = u"",
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::sendKeyEvent(QTest::Click, form->Widget()->windowHandle(), key,
                        QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())),
                        modifiers);
  }

  void ShowWithFocusInMemo() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    ASSERT_TRUE(form->memo->Focused());
  }

  std::unique_ptr<TAllControlsForm> form;
};

TEST_F(TextFidelityTest, RunsInTheLocaleUnderTest) {
  EXPECT_EQ(TCodePage::Current().Name(), ExpectedCodeset());
}

TEST_F(TextFidelityTest, EveryByteValue) {
  ExpectEveryWidgetHolds(EveryByteValue());
}

TEST_F(TextFidelityTest, EveryCase) {
  for (const TTextCase& text : kTexts) {
    SCOPED_TRACE(text.name);
    ExpectEveryWidgetHolds(std::string(text.bytes));
  }
}

// Also the characters that the locale's own set lacks.
TEST_F(TextFidelityTest, ProgramTextsReachTheWidgetsAsTheyAre) {
  for (std::u16string_view text :
       {u"&Répondre"sv, u"Ответ"sv, u"Αποστολή"sv, u"€ \U0001F600"sv, u"a&&b[*]"sv, u""sv}) {
    const std::string shown = QString::fromUtf16(text.data(), std::ssize(text)).toStdString();
    SCOPED_TRACE(shown);
    form->label->SetCaption(text);
    EXPECT_EQ(static_cast<QLabel*>(form->label->Widget())->text().toStdU16String(), text);
    form->button->SetCaption(text);
    EXPECT_EQ(static_cast<QPushButton*>(form->button->Widget())->text().toStdU16String(), text);
    form->memo->SetAccessibleName(text);
    EXPECT_EQ(form->memo->Widget()->accessibleName().toStdU16String(), text);
  }
}

TEST_F(TextFidelityTest, EditKeepsTextsLongerThanQtsDefaultLimit) {
  const std::string bytes = std::string(40000, 'x') + "\xE4\r\n";
  form->edit->SetText(bytes);
  EXPECT_EQ(form->edit->Text(), bytes);
}

// The escaped bytes are characters of the document like any other: editing
// before them leaves them as they were.
TEST_F(TextFidelityTest, MemoTextSurvivesTypingBeforeIt) {
  ShowWithFocusInMemo();
  const std::string bytes = EveryByteValue();
  form->memo->SetText(bytes);
  form->memo->SetSelStart(0);
  Type(Qt::Key_X, u"x");
  Type(Qt::Key_Return, u"\r");
  EXPECT_EQ(form->memo->Text(), "x\r\n" + bytes);
}

TEST_F(TextFidelityTest, TypedTextArrivesAsTheLocalesBytesOrNotAtAll) {
  ShowWithFocusInMemo();
  Type(Qt::Key_A, u"a");
  Type(Qt::Key_Return, u"\r");
  Type(Qt::Key_Adiaeresis, u"\u00E4");
  Type(Qt::Key_Enter, u"\r", Qt::KeypadModifier);
  Type(Qt::Key_B, u"b");
  Type(Qt::Key_Return, u"\r", Qt::ShiftModifier);
  Type(Qt::Key_Space, u"\u00A0");
  Type(Qt::Key_unknown, u"\u20AC");
  const bool latin1 = ExpectedCodeset() == "ISO-8859-1";
  const std::string umlaut = latin1 ? "\xE4" : "\xC3\xA4";
  const std::string noBreakSpace = latin1 ? "\xA0" : "\xC2\xA0";
  const std::string expected = "a\r\n" + umlaut + "\r\nb\r\n" + noBreakSpace;
  EXPECT_FALSE(form->memo->IsEmpty());
  if (!latin1) {
    EXPECT_EQ(form->memo->Text(), expected + "\xE2\x82\xAC");
    return;
  }
  // The euro sign has no byte in ISO-8859-1: reading the text refuses, and
  // the text stays as typed.
  try {
    form->memo->Text();
    ADD_FAILURE() << "the euro sign became a byte";
  } catch (const EUnencodable& error) {
    EXPECT_EQ(error.Characters(), std::vector<char32_t>{U'\u20AC'});
    EXPECT_EQ(error.CharacterSet(), "ISO-8859-1");
  }
  Type(Qt::Key_Backspace, u"");
  EXPECT_EQ(form->memo->Text(), expected);
}

}  // namespace
