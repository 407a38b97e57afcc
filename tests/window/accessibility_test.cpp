// What a screen reader learns of the message window in each language: every
// control's accessible name, and which label names which control, after the
// start-up and after Reply.

#include <QAccessible>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <string>

#include "case_name.h"
#include "toolkit/application.h"
#include "window_fixture.h"

namespace {

struct TNamesCase {
  const char* language;
  const char* sender;
  const char* recipients;
  const char* body;
  const char* reply;
  const char* send;
};

// The button's name is its caption without the access mark.
constexpr TNamesCase kNames[] = {
    {.language = "N",
     .sender = "Van :",
     .recipients = "Aan :",
     .body = "Bericht",
     .reply = "Antwoorden",
     .send = "Verzenden"},
    {.language = "F",
     .sender = "De :",
     .recipients = "A :",
     .body = "Message",
     .reply = "Répondre",
     .send = "Envoyer"},
    {.language = "E",
     .sender = "From :",
     .recipients = "To :",
     .body = "Message",
     .reply = "Reply",
     .send = "Send"},
    {.language = "D",
     .sender = "Von :",
     .recipients = "Zu :",
     .body = "Nachricht",
     .reply = "Antworten",
     .send = "Senden"},
};

std::string AccessibleName(const TControl* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control->Widget());
  if (accessible == nullptr) {
    return "(no accessible interface)";
  }
  return accessible->text(QAccessible::Name).toStdString();
}

// The label that the accessibility tree says names this control, if any.
QObject* LabelOf(const TControl* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control->Widget());
  for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) {
    if (relation & QAccessible::Label) {
      return other->object();
    }
  }
  return nullptr;
}

void ExpectNames(const TForm1* form, const TNamesCase& names, const char* button) {
  EXPECT_EQ(AccessibleName(form->from), names.sender);
  EXPECT_EQ(AccessibleName(form->dest), names.recipients);
  EXPECT_EQ(AccessibleName(form->Memo), names.body);
  EXPECT_EQ(AccessibleName(form->button), button);
}

class AccessibleWindow : public TWindowTest, public ::testing::WithParamInterface<TNamesCase> {};

TEST_P(AccessibleWindow, NamesEveryControlInTheChosenLanguage) {
  const TNamesCase& names = GetParam();
  TForm1* form = Open(names.language, "you@example.org", kColleagueMessage);
  ASSERT_FALSE(Application->Terminated());

  EXPECT_EQ(static_cast<QLabel*>(form->Label1->Widget())->buddy(), form->from->Widget());
  EXPECT_EQ(static_cast<QLabel*>(form->Label2->Widget())->buddy(), form->dest->Widget());
  // Qt's list views report no relations at all; `dest` has its label's text
  // as its own name instead.
  EXPECT_EQ(LabelOf(form->from), form->Label1->Widget());
  {
    SCOPED_TRACE("after the start-up");
    ExpectNames(form, names, names.reply);
  }

  form->button->Click();
  ASSERT_EQ(form->dest->Count(), 1);
  SCOPED_TRACE("after Reply");
  ExpectNames(form, names, names.send);
}

// The top-level window is a window to a screen reader, named by its caption,
// whose children are the controls.
using AccessibleForm = TWindowTest;

TEST_F(AccessibleForm, TheWindowIsAWindowNamedByItsCaption) {
  TForm1* form = Open("E", "you@example.org", kColleagueMessage);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form->Widget());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name).toStdString(), "Veltrane Mail   19-6-1999 14:05:33");
  EXPECT_EQ(window->childCount(), 6);
  EXPECT_GE(window->indexOfChild(QAccessible::queryAccessibleInterface(form->button->Widget())), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, AccessibleWindow, ::testing::ValuesIn(kNames),
                         TLanguageCaseName());

}  // namespace
