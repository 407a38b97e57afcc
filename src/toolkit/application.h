#pragma once
// The application object: owns Qt's application, the main form and the event
// loop, and is the one place where an exception thrown by a handler ends up.
// An exception during the main form's creation is shown, the form never is,
// and CreateForm reports the failure; what status follows is the caller's.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "toolkit/form.h"
#include "toolkit/session_bus_connection.h"

class QApplication;

// The exit statuses of the ends that the toolkit meets before the program
// could decide: the program chooses them and hands them in at the start.
struct TEndStatuses {
  // The user closed the main form.
  int closed;
  // No window system could be opened; Qt does not return from it.
  int noDisplay;
};

class TApplication {
 public:
  // The box's caption and text, as UTF-8.
  using TErrorPresenter = std::function<void(const std::string& caption, const std::string& text)>;
  // The words for an error; the toolkit has none of its own.
  using TErrorWording = std::function<std::u16string(std::exception_ptr error)>;

  TApplication();
  ~TApplication();

  // Creates Qt's application with the program name only, so that no launch
  // argument is taken as a Qt option. Without a display: one line on standard
  // error and the process ends with statuses.noDisplay, never Qt's abort.
  void Initialize(const std::string& programName, TEndStatuses statuses);
  // The caption of the error box.
  void SetTitle(std::u16string_view value);

  // Creates the main form and runs its OnCreate; false when that threw, after
  // the error box. Then nothing more runs: the form is never shown, no handler
  // fires, and what status follows is the caller's.
  template <class T, class... Args>
  [[nodiscard]] bool CreateForm(T*& reference, Args&&... args);

  // Shows the main form and runs the event loop; returns at once when the end
  // was asked for before, without showing anything. Returns the status of the
  // first end request.
  int Run();
  // Returns once the connection to the session bus that Initialize starts is
  // made. Run and the error box wait for it themselves; a process that ends
  // otherwise, as a test does, calls this before.
  void AwaitSessionBus() { sessionBus.Wait(); }
  void Terminate(int status);
  // Closing the main form ends the program with the status handed in for it.
  void TerminateOnClose() { Terminate(endStatuses.closed); }
  bool Terminated() const { return terminated; }
  int ExitCode() const { return exitStatus; }

  // Runs a handler; whatever it throws is shown and goes no further.
  void Guard(const std::function<void()>& handler);
  void ShowException(std::exception_ptr error);
  void SetErrorWording(TErrorWording wording) { errorWording = std::move(wording); }
  // Tests route error boxes here instead of a modal QMessageBox.
  void SetErrorPresenter(TErrorPresenter presenter) { errorPresenter = std::move(presenter); }

  TForm* MainForm() const { return mainForm.get(); }
  // Drops the main form and the end request, so that a test can create another.
  void ResetForTests();

 private:
  void ShowErrorBox(const std::u16string& text);

  std::string programName;
  TEndStatuses endStatuses{};
  int qtArgc = 0;
  char* qtArgv[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> qtApplication;
  std::unique_ptr<TForm> mainForm;
  TSessionBusConnection sessionBus;
  std::u16string title;
  TErrorPresenter errorPresenter;
  TErrorWording errorWording;
  bool creating = false;
  bool creationFailed = false;
  bool terminated = false;
  bool running = false;
  int exitStatus = 0;
};

extern TApplication* Application;

template <class T, class... Args>
bool TApplication::CreateForm(T*& reference, Args&&... args) {
  auto form = std::make_unique<T>(std::forward<Args>(args)...);
  reference = form.get();
  mainForm = std::move(form);
  creating = true;
  creationFailed = false;
  Guard([this] { mainForm->DoCreate(); });
  creating = false;
  return !creationFailed;
}
