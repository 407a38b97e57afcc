// The message window at a desktop font twice the usual height, as a user who
// asks for large text has it: the window and its controls grow with the font,
// no text is cut and no control covers another.

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

#include "case_name.h"
#include "toolkit/application.h"
#include "window/layout.h"
#include "window_fixture.h"

namespace {

struct TLanguageCase {
  const char* language;
};

// Every language, for the captions of different lengths.
constexpr TLanguageCase kLanguages[] = {
    {.language = "N"}, {.language = "F"}, {.language = "E"}, {.language = "D"}};

QFont TwiceAsLarge(QFont font) {
  font.setPixelSize(2 * QFontInfo(font).pixelSize());
  return font;
}

class LargeFontWindow : public TWindowTest, public ::testing::WithParamInterface<TLanguageCase> {
 protected:
  double UsualScale() const { return QFontMetrics(font.Usual()).height() / 13.0; }

  TApplicationFont font{TwiceAsLarge(QApplication::font())};
};

void ExpectLabelFitsItsText(const TLabel* label) {
  const auto* widget = static_cast<const QLabel*>(label->Widget());
  const QFontMetrics metrics(widget->font());
  EXPECT_LE(metrics.horizontalAdvance(widget->text()), label->Width())
      << widget->text().toStdString();
  EXPECT_LE(metrics.height(), label->Height()) << widget->text().toStdString();
}

// The caption must fit inside the button's frame and margins, not merely its
// outer width.
void ExpectButtonFitsItsCaption(const TButton* button) {
  const auto* widget = static_cast<const QPushButton*>(button->Widget());
  QStyleOptionButton option;
  option.initFrom(widget);
  option.text = widget->text();
  const QRect contents =
      widget->style()->subElementRect(QStyle::SE_PushButtonContents, &option, widget);
  const QFontMetrics metrics(widget->font());
  const QRect text = metrics.boundingRect(contents, Qt::TextShowMnemonic, widget->text());
  EXPECT_LE(text.width(), contents.width()) << widget->text().toStdString();
  EXPECT_LE(metrics.height(), contents.height()) << widget->text().toStdString();
}

void ExpectEditTallEnoughForItsFont(const TEdit* edit) {
  const auto* widget = static_cast<const QLineEdit*>(edit->Widget());
  EXPECT_GE(edit->Height(), widget->minimumSizeHint().height());
}

void ExpectRowsAsHighAsALine(const TListBox* list) {
  const auto* widget = static_cast<const QListWidget*>(list->Widget());
  const int line = QFontMetrics(widget->font()).height();
  ASSERT_GT(widget->count(), 0);
  for (int row = 0; row < widget->count(); ++row) {
    EXPECT_EQ(widget->visualItemRect(widget->item(row)).height(), line) << row;
  }
  // Every entry is in view without scrolling, as at the usual font.
  EXPECT_LE(widget->visualItemRect(widget->item(widget->count() - 1)).bottom(),
            widget->viewport()->height());
}

TEST_P(LargeFontWindow, WindowAndControlsGrowWithTheFontAndStillFit) {
  TForm1* form = Open(GetParam().language, "you@example.org", kColleagueMessage);
  ASSERT_FALSE(Application->Terminated());
  ShowAndActivate();

  EXPECT_NEAR(form->Scale(), 2 * UsualScale(), 0.1);
  const TDesign design = ScaledDesign(form->Scale());
  EXPECT_EQ(form->Width(), design.window.width);
  EXPECT_EQ(form->Height(), design.window.height + design.extraHeight);

  ExpectNoOverlapInsideTheWindow(form);
  ExpectLabelFitsItsText(form->Label1);
  ExpectLabelFitsItsText(form->Label2);
  ExpectEditTallEnoughForItsFont(form->from);
  ExpectRowsAsHighAsALine(form->dest);
  ExpectButtonFitsItsCaption(form->button);

  // The Send caption is longer than Reply's in some languages.
  QTest::keyClick(form->Widget()->windowHandle(), Qt::Key_Return);
  ASSERT_EQ(form->dest->Count(), 1);
  ExpectButtonFitsItsCaption(form->button);
  ExpectNoOverlapInsideTheWindow(form);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LargeFontWindow, ::testing::ValuesIn(kLanguages),
                         TLanguageCaseName());

}  // namespace
