// TApplication: Qt's application created with the program name only, the end
// request as a flag plus a posted quit, and the one place where exceptions
// from handlers are shown.

#include "toolkit/application.h"

#include <QApplication>
#include <QMessageBox>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "runtime/code_page.h"
#include "toolkit/desktop_identity.h"
#include "toolkit/platform_messages.h"
#include "toolkit/qt_text.h"
#include "toolkit/session_bus.h"

namespace {

TApplication theApplication;

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A long file name has no space to wrap at, and the box would grow wider than
// the screen: a zero-width space in every long run gives the line breaker room.
QString Breakable(std::u16string_view text) {
  constexpr std::size_t kLongestRun = 40;
  QString result;
  result.reserve(static_cast<qsizetype>(text.size() + text.size() / kLongestRun));
  std::size_t run = 0;
  for (const char16_t unit : text) {
    const bool space = unit == u' ' || unit == u'\n';
    // Never between the halves of a surrogate pair.
    if (!space && run >= kLongestRun && (unit < 0xDC00 || unit > 0xDFFF)) {
      result += QChar(0x200B);
      run = 0;
    }
    result += QChar(unit);
    run = space ? 0 : run + 1;
  }
  return result;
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

void TApplication::Initialize(const std::string& name, TEndStatuses statuses) {
  std::setlocale(LC_ALL, "");
  TCodePage::Current();
  programName = name;
  qtArgc = 1;
  qtArgv[0] = programName.data();
  endStatuses = statuses;
  CollectPlatformMessages(BaseName(programName), statuses.noDisplay);
  SkipHopelessBusLookup();
  qtApplication = std::make_unique<QApplication>(qtArgc, qtArgv);
  StopCollectingPlatformMessages();
  if (SessionBusKnown(BusEnvironment())) {
    sessionBus.Start();
  }
  SetDesktopIdentity();
  // The end is the form's close or Terminate(), never a box closing last.
  QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::SetTitle(std::u16string_view value) {
  title = value;
}

int TApplication::Run() {
  // The window's first text has started the accessibility bridge, which has
  // waited for the connection already.
  sessionBus.Wait();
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
void TApplication::Terminate(int status) {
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
          QApplication::exit(exitStatus);
        }
      },
      Qt::QueuedConnection);
}

void TApplication::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    ShowException(std::current_exception());
  }
}

void TApplication::ShowException(std::exception_ptr error) {
  const std::u16string text = errorWording ? errorWording(error) : std::u16string();
  if (errorPresenter) {
    errorPresenter(ToQString(title).toStdString(), ToQString(text).toStdString());
  } else {
    ShowErrorBox(text);
  }
  // The form's handlers run under their own guard, so a failed creation is
  // known only here. Nothing may run after it, but the status is the caller's.
  if (creating) {
    creationFailed = true;
    terminated = true;
  }
}

void TApplication::ShowErrorBox(const std::u16string& text) {
  if (!qtApplication) {
    std::fprintf(stderr, "%s: %s\n", BaseName(programName).c_str(),
                 QString::fromStdU16String(text).toLocal8Bit().constData());
    return;
  }
  sessionBus.Wait();
  SetWindowIcon();
  QWidget* parent = mainForm && mainForm->Visible() ? mainForm->Widget() : nullptr;
  QMessageBox box(QMessageBox::Critical, ToQString(title), Breakable(text), QMessageBox::Ok,
                  parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TApplication::ResetForTests() {
  mainForm.reset();
  creating = false;
  creationFailed = false;
  terminated = false;
  exitStatus = 0;
}
