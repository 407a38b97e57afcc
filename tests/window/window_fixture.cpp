// The window tests' fixture: one form at a time, created the way the program
// entry creates it.

#include "window_fixture.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <filesystem>

#include "toolkit/application.h"

void TypeKeys(QWindow* window, std::string_view text) {
  for (const char key : text) {
    QTest::keyClick(window, key);
  }
}

void TWindowTest::SetUp() {
  std::filesystem::create_directory(OutboxPath());
  Application->ResetForTests();
  Application->SetTitle(u"Veltrane Mail");
  Application->SetErrorPresenter(
      [this](const std::string&, const std::string& text) { errorBoxes.push_back(text); });
}

void TWindowTest::TearDown() {
  Application->ResetForTests();
  Form1 = nullptr;
}

TForm1* TWindowTest::Open(std::string language, std::string ownAddress,
                          std::string_view messageBytes) {
  scratch.WriteFile("message.vtmsg", messageBytes);
  return OpenWithArguments(
      {std::move(language), std::move(ownAddress), MessagePath(), OutboxPath()});
}

TForm1* TWindowTest::OpenWithArguments(std::vector<std::string> arguments) {
  created = Application->CreateForm(Form1, TCommandLine(std::move(arguments)));
  return Form1;
}

void TWindowTest::ShowAndActivate() {
  Form1->Show();
  EXPECT_TRUE(QTest::qWaitForWindowActive(Form1->Widget()));
  QTest::qWait(20);
}

std::vector<std::string> TWindowTest::OutboxFiles() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(OutboxPath())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
