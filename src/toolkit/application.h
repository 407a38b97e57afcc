#pragma once
// The application object: owns Qt's application, the main form and the event
// loop, and is the one place where an exception thrown by a handler ends up.
// An exception during the main form's creation is fatal: its box is shown and
// the program ends with StartupIoError without showing the form.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "runtime/exit_status.h"
#include "toolkit/form.h"

class QApplication;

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
  // error and exit status 1, never Qt's abort.
  void Initialize(const std::string& programName);
  const std::string& ProgramName() const { return programName; }
  const std::string& Title() const { return title; }
  void SetTitle(std::string value);

  template <class T, class... Args>
  void CreateForm(T*& reference, Args&&... args);

  // Shows the main form and runs the event loop; returns at once when the end
  // was asked for before, without showing anything.
  TExitStatus Run();
  void Terminate(TExitStatus status = TExitStatus::Success);
  bool Terminated() const { return terminated; }
  TExitStatus ExitStatus() const { return exitStatus; }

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
  int qtArgc = 0;
  char* qtArgv[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> qtApplication;
  std::unique_ptr<TForm> mainForm;
  std::string title;
  TErrorPresenter errorPresenter;
  TErrorWording errorWording;
  bool creating = false;
  bool terminated = false;
  bool running = false;
  TExitStatus exitStatus = TExitStatus::Success;
};

extern TApplication* Application;

template <class T, class... Args>
void TApplication::CreateForm(T*& reference, Args&&... args) {
  auto form = std::make_unique<T>(std::forward<Args>(args)...);
  reference = form.get();
  mainForm = std::move(form);
  creating = true;
  Guard([this] { mainForm->DoCreate(); });
  creating = false;
}
