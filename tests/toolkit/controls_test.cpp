// The controls' own settings as the user meets them: labels that fit their
// text and name their control, rows of the set height, a memo that reports
// every change and can be made editable again, and button access keys.

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "all_controls_form.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace {

// Works on the controls of one form through their own setters and reads the outcome back from the
// control, the Qt widget beneath it or its accessibility interface. The form starts hidden, and a
// test that types calls Show first, because Type sends its keys to the native window and the
// focused control gets them. The access keys are a table of captions that a single test sets in
// turn on one button.
class ControlsTest : public ::testing::Test {
 protected:
  void Show() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
  }

  void Type(Qt::Key key) { QTest::keyClick(form->Widget()->windowHandle(), key); }

  // A new form for each test, as gtest builds the fixture anew, so no setting carries over.
  std::unique_ptr<TAllControlsForm> form = std::make_unique<TAllControlsForm>();
};

TEST_F(ControlsTest, ALabelFitsItsTextAndNamesItsControl) {
  form->label->SetFocusControl(form->edit);
  form->label->SetCaption(u"Label1 with a longer text");
  const int longWidth = form->label->Width();
  const QFontMetrics metrics(form->label->Widget()->font());
  // Measured in the label's own font; the label may be wider than its text but not narrower.
  EXPECT_GE(longWidth, metrics.horizontalAdvance(QStringLiteral("Label1 with a longer text")));
  form->label->SetCaption(u"Von :");
  EXPECT_LT(form->label->Width(), longWidth);
  EXPECT_EQ(form->label->Height(), form->label->Widget()->sizeHint().height());
  // The control was linked before this caption was set, so its name has to follow later captions
  // too.
  EXPECT_EQ(form->edit->Widget()->accessibleName(), QStringLiteral("Von :"));
}

TEST_F(ControlsTest, ListRowsHaveTheSetHeight) {
  form->list->Add("first");
  form->list->Add("second");
  // Set after the rows were added, so rows already there must take the height as well.
  form->list->SetItemHeight(13);
  auto* list = static_cast<QListWidget*>(form->list->Widget());
  EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 13);
  EXPECT_EQ(list->visualItemRect(list->item(1)).top(),
            list->visualItemRect(list->item(0)).top() + 13);
  EXPECT_EQ(form->list->Items(), (std::vector<std::string>{"first", "second"}));
  // Two rows have the indexes 0 and 1, so 2 is the first one past the end.
  EXPECT_THROW(form->list->Item(2), std::out_of_range);
}

TEST_F(ControlsTest, TheMemoReportsChangesByTheProgramAndByTheUser) {
  int changes = 0;
  form->memo->OnChange = [&] { ++changes; };
  form->memo->SetText("a");
  EXPECT_EQ(changes, 1);
  Show();
  Type(Qt::Key_B);
  EXPECT_EQ(changes, 2);
  // Clearing the text is one change, however much it removes.
  form->memo->SetText("");
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(form->memo->IsEmpty());
}

TEST_F(ControlsTest, AReadOnlyMemoTakesNoTypingUntilMadeEditable) {
  form->memo->SetText("body");
  form->memo->SetReadOnly(true);
  Show();
  // Without the focus here the key would go elsewhere, and the unchanged text would prove nothing
  // about read-only.
  ASSERT_TRUE(form->memo->Focused());
  Type(Qt::Key_X);
  EXPECT_EQ(form->memo->Text(), "body");
  form->memo->SetReadOnly(false);
  form->memo->SetSelStart(0);
  Type(Qt::Key_X);
  EXPECT_EQ(form->memo->Text(), "xbody");
}

TEST_F(ControlsTest, AnEditShowsTheStartOfALongText) {
  form->edit->SetText(std::string(500, 'a') + "end");
  EXPECT_EQ(form->edit->Widget()->property("cursorPosition").toInt(), 0);
}

// A client on the session bus that changes a field through accessibility
// changes what the window decides on: a read-only field offers no editable
// text and keeps its text, and an editable one takes changes only within it.
TEST_F(ControlsTest, AnEditTakesChangesByAccessibilityOnlyWhereTypingCould) {
  form->edit->SetText("anna@example.org");
  form->edit->SetReadOnly(true);
  // Asked for once and used in both states, so what it offers has to follow SetReadOnly.
  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(form->edit->Widget());
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->textInterface(), nullptr);
  EXPECT_EQ(field->textInterface()->text(0, 4), "anna");
  EXPECT_EQ(field->editableTextInterface(), nullptr);
  EXPECT_TRUE(field->state().readOnly);
  field->setText(QAccessible::Value, "evil@example.org");
  EXPECT_EQ(form->edit->Text(), "anna@example.org");

  form->edit->SetReadOnly(false);
  QAccessibleEditableTextInterface* editable = field->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  // The text has 16 characters. A position past the end or before the start is refused, not moved
  // to the nearest end; deleting 3 to 99 cut down to 3 to 16 would leave "ann".
  editable->insertText(2147483647, "x");
  editable->insertText(-1, "x");
  editable->deleteText(3, 99);
  EXPECT_EQ(form->edit->Text(), "anna@example.org") << "a change outside the text was made";
  editable->replaceText(0, 4, "bert");
  EXPECT_EQ(form->edit->Text(), "bert@example.org");
  // Reading is more lenient than changing: -5 to 99 is cut down to the whole text.
  EXPECT_EQ(field->textInterface()->text(-5, 99), "bert@example.org");
}

struct TAccessCase {
  std::u16string_view caption;
  int key;
};

// A key of 0 means no access key. Pairs of ampersands are literal, so in "a&&&b" the first two are
// text and the third marks b. A marked letter outside ASCII gives no key.
constexpr TAccessCase kAccessCases[] = {
    {.caption = u"&Send", .key = 'S'},   {.caption = u"&antwoorden", .key = 'A'},
    {.caption = u"R&eply", .key = 'E'},  {.caption = u"&&Send", .key = 0},
    {.caption = u"a&&&b", .key = 'B'},   {.caption = u"&Répondre", .key = 'R'},
    {.caption = u"R&épondre", .key = 0}, {.caption = u"&été", .key = 0},
    {.caption = u"button", .key = 0},    {.caption = u"end&", .key = 0},
    {.caption = u"&2nd", .key = '2'},    {.caption = u"&Ответ", .key = 0},
};

TEST_F(ControlsTest, ButtonAccessKeys) {
  for (const TAccessCase& test : kAccessCases) {
    // The same button takes the captions in turn, so "&&Send" also shows that the E of "R&eply"
    // before it is gone.
    form->button->SetCaption(test.caption);
    EXPECT_EQ(form->button->AccessKey(), test.key)
        << QString::fromStdU16String(std::u16string(test.caption)).toStdString();
  }
}

}  // namespace
