// The window tests' fixture: one form at a time, created the way the program
// entry creates it.

#include "window_fixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <filesystem>

#include "app/error_text.h"
#include "app/launch_settings.h"
#include "runtime/command_line.h"
#include "toolkit/application.h"
#include "window/window_start.h"

// Each character becomes its own press and release, in order, so empty text sends nothing.
void TypeKeys(QWindow* window, std::string_view text) {
  for (const char key : text) {
    QTest::keyClick(window, key);
  }
}

QWindow* Window(const TForm1* form) {
  return form->Widget()->windowHandle();
}

QRect Bounds(const TControl* control) {
  return {control->Left(), control->Top(), control->Width(), control->Height()};
}

void ExpectNoOverlapInsideTheWindow(const TForm1* form) {
  const std::vector<const TControl*> controls = {form->Label1, form->Label2, form->from,
                                                 form->dest,   form->Memo,   form->button};
  const QRect client = form->Widget()->rect();
  // The inner loop starts at i + 1, so each pair is compared once and no control with itself.
  // Bounds that merely touch pass: a control at top 5 with height 21 covers rows 5 to 25, so one
  // starting at row 26 does not intersect it.
  for (size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(client.contains(Bounds(controls[i]))) << "leaves the window";
    for (size_t j = i + 1; j < controls.size(); ++j) {
      EXPECT_FALSE(Bounds(controls[i]).intersects(Bounds(controls[j]))) << "overlaps " << j;
    }
  }
}

// The current font is saved in the initializer, before setFont replaces it; saved afterwards, the
// destructor would put back the test's own font.
TApplicationFont::TApplicationFont(const QFont& font) : usual(QApplication::font()) {
  QApplication::setFont(font);
}

TApplicationFont::~TApplicationFont() {
  QApplication::setFont(usual);
}

QFont FontWithLineHeight(int lineHeight) {
  QFont font = QApplication::font();
  // Tries sizes upwards and takes the first match; for a line of 13 that means 4 to 52 pixels.
  for (int pixels = 4; pixels <= 4 * lineHeight; ++pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).height() == lineHeight) {
      return font;
    }
  }
  ADD_FAILURE() << "no pixel size of " << font.family().toStdString() << " gives a line of "
                << lineHeight << " pixels";
  // The failure above does not stop the test, which goes on with the largest size tried.
  return font;
}

void TWindowTest::SetUp() {
  std::filesystem::create_directory(OutboxPath());
  Application->ResetForTests();
  Application->SetTitle(u"Veltrane Mail");
}

void TWindowTest::TearDown() {
  Application->ResetForTests();
  Application->SetErrorWording(ErrorWording(*FindLanguage("E")));
  // Form1 is global and would otherwise carry this test's pointer into the next one.
  Form1 = nullptr;
}

std::vector<std::string> TWindowTest::ErrorTexts() const {
  std::vector<std::string> texts;
  for (const TErrorBox& box : errorBoxes.Boxes()) {
    texts.push_back(box.text);
  }
  return texts;
}

TForm1* TWindowTest::Open(std::string language, std::string ownAddress,
                          std::string_view messageBytes) {
  // The file has to be there before the start-up below is given its path.
  scratch.WriteFile("message.vtmsg", messageBytes);
  return OpenWithArguments(
      {std::move(language), std::move(ownAddress), MessagePath(), OutboxPath()});
}

// As the program entry does: the launch check, then the window's start.
TForm1* TWindowTest::OpenWithArguments(std::vector<std::string> arguments) {
  TLaunchCheck check = CheckLaunch(TCommandLine(std::move(arguments)));
  // This points into check, so check must outlive its use; it is null when the check yields no
  // settings.
  auto* settings = std::get_if<TLaunchSettings>(&check);
  if (settings == nullptr) {
    ADD_FAILURE() << "the test's launch fails its check";
    return nullptr;
  }
  created = OpenMessageWindow(std::move(*settings));
  // Form1 is returned even when created is false, so a test of a failed start must look at
  // created, not at the pointer.
  return Form1;
}

void TWindowTest::ShowAndActivate() {
  Form1->Show();
  EXPECT_TRUE(QTest::qWaitForWindowActive(Form1->Widget()));
  // Runs the event loop a little longer, so that events still pending after activation are handled
  // before the test looks at the form.
  QTest::qWait(20);
}

void TWindowTest::EmptyOutbox() const {
  EmptyDirectory(OutboxPath());
}

std::vector<std::string> TWindowTest::OutboxFiles() const {
  return SortedNames(OutboxPath());
}
