// TApplication: Qt's application created with the program name only, the end
// request as a flag plus a posted quit, and the one place where exceptions
// from handlers are shown.

#include "toolkit/application.h"

#include <QApplication>
#include <QMessageBox>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "runtime/code_page.h"
#include "toolkit/qt_text.h"

namespace {

TApplication theApplication;

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Qt aborts when no platform can be opened; that is one line and status 1
// here. Its other start-up chatter about the platform is dropped.
void StartupMessage(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type != QtFatalMsg) {
    return;
  }
  const char* display = std::getenv("DISPLAY");
  const std::string line =
      BaseName(Application->ProgramName()) + ": cannot open display: " +
      (display != nullptr && *display != '\0' ? display : "DISPLAY is not set") + "\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  _exit(static_cast<int>(TExitStatus::StartupIoError));
}

}  // namespace

TApplication* Application = &theApplication;

TApplication::TApplication() = default;

// Static destruction comes after Qt's own globals are gone, so nothing of Qt
// is torn down here: the process is ending and the system reclaims it all.
TApplication::~TApplication() {
  static_cast<void>(mainForm.release());
  static_cast<void>(qtApplication.release());
}

void TApplication::Initialize(const std::string& name) {
  std::setlocale(LC_ALL, "");
  TCodePage::Current();
  programName = name;
  qtArgc = 1;
  qtArgv[0] = programName.data();
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessage);
  qtApplication = std::make_unique<QApplication>(qtArgc, qtArgv);
  qInstallMessageHandler(previous);
  // The end is the form's close or Terminate(), never a box closing last.
  QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::SetTitle(std::string value) {
  title = std::move(value);
}

TExitStatus TApplication::Run() {
  if (terminated || !qtApplication) {
    return exitStatus;
  }
  if (mainForm) {
    mainForm->Show();
  }
  running = true;
  QApplication::exec();
  running = false;
  return exitStatus;
}

// The first request decides the status; the loop ends once the handler that
// asked has returned.
void TApplication::Terminate(TExitStatus status) {
  if (!terminated) {
    terminated = true;
    exitStatus = status;
  }
  if (!qtApplication) {
    return;
  }
  QMetaObject::invokeMethod(
      qtApplication.get(),
      [this] {
        // A request dropped by ResetForTests() ends nothing.
        if (running && terminated) {
          QApplication::exit(static_cast<int>(exitStatus));
        }
      },
      Qt::QueuedConnection);
}

void TApplication::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error("An unknown exception was raised."));
  }
}

void TApplication::ShowException(const std::exception& error) {
  const std::string text = error.what();
  if (errorPresenter) {
    errorPresenter(title, text);
  } else {
    ShowErrorBox(text);
  }
  if (creating) {
    Terminate(TExitStatus::StartupIoError);
  }
}

void TApplication::ShowErrorBox(const std::string& text) {
  if (!qtApplication) {
    std::fprintf(stderr, "%s: %s\n", BaseName(programName).c_str(), text.c_str());
    return;
  }
  QWidget* parent = mainForm && mainForm->Visible() ? mainForm->Widget() : nullptr;
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(text, TLineBreaks::Document),
                  QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TApplication::ResetForTests() {
  mainForm.reset();
  creating = false;
  terminated = false;
  exitStatus = TExitStatus::Success;
}
