// The window's own texts in each language, read from the widgets themselves.
// They are Unicode and go to Qt as they are: the same in every locale, also
// in a single-byte one that has no "é" (KOI8-R, ISO-8859-7), where the test
// runs again.

#include <QLabel>
#include <QPushButton>

#include <string>
#include <string_view>

#include "qt_test_main.h"
#include "runtime/code_page.h"
#include "toolkit/application.h"
#include "window_fixture.h"

namespace {

struct TLanguageCase {
  const char* code;
  std::u16string_view label1;
  std::u16string_view label2;
  std::u16string_view reply;
  std::u16string_view send;
};

constexpr TLanguageCase kLanguageCases[] = {
    {"N", u"Van :", u"Aan :", u"&Antwoorden", u"&Verzenden"},
    {"F", u"De :", u"A :", u"&Répondre", u"&Envoyer"},
    {"E", u"From :", u"To :", u"&Reply", u"&Send"},
    {"D", u"Von :", u"Zu :", u"&Antworten", u"&Senden"},
};

std::u16string Shown(const TLabel* label) {
  return static_cast<const QLabel*>(label->Widget())->text().toStdU16String();
}

std::u16string Shown(const TButton* button) {
  return static_cast<const QPushButton*>(button->Widget())->text().toStdU16String();
}

using WindowLanguage = TWindowTest;

TEST_F(WindowLanguage, RunsInTheLocaleUnderTest) {
  EXPECT_EQ(TCodePage::Current().Name(), ExpectedCodeset());
}

TEST_F(WindowLanguage, SpeaksTheLanguageOfItsCodeInAnyLocale) {
  for (const TLanguageCase& c : kLanguageCases) {
    SCOPED_TRACE(c.code);
    TForm1* form = Open(c.code, "you@example.org", kColleagueMessage);
    EXPECT_EQ(Shown(form->Label1), c.label1);
    EXPECT_EQ(Shown(form->Label2), c.label2);
    EXPECT_EQ(Shown(form->button), c.reply);
    EXPECT_EQ(form->button->AccessKey(), c.reply[1]);
    form->button->Click();
    EXPECT_EQ(Shown(form->button), c.send);
    EXPECT_EQ(form->button->AccessKey(), c.send[1]);
    EXPECT_EQ(Shown(form->Label1), c.label1);
    Application->ResetForTests();
  }
}

}  // namespace
