#pragma once
// Drives one body control through a fuzz script: each step is sent as the
// events or calls that a user, an input method or a screen reader makes, its
// effect on the bytes worked out beforehand from the model, and the control
// checked after it. At the end every step is undone and redone.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "body_control_checks.h"
#include "body_control_keys.h"
#include "body_control_steps.h"

class QWidget;
class TBodyView;

class TControlDriver {
 public:
  TControlDriver(QWidget& window, const TControlScript& script);
  ~TControlDriver();
  TControlDriver(const TControlDriver&) = delete;
  TControlDriver& operator=(const TControlDriver&) = delete;

  void Run(const TStep& step);
  // Undoing everything gives back the starting bytes, redoing it the last.
  void Finish();

 private:
  // How a step stands in the undo history, for what undo and redo give back.
  enum class THistory { Other, OwnStep, Undo, Redo };

  // Runs one step and checks the control after it.
  void Checked(const std::function<TExpected()>& perform);
  void RedoAll();
  TExpected Perform(const TStep& step);
  TExpected Type(const TStep& step);
  TExpected Key(const TStep& step);
  TExpected Press(TKeyPress press);
  TExpected Mouse(const TStep& step);
  TExpected Wheel(const TStep& step);
  TExpected Resize(const TStep& step);
  TExpected Paste(const TStep& step);
  TExpected Switch(const TStep& step);
  TExpected InputMethod(const TStep& step);
  TExpected Accessible(const TStep& step);
  TExpected AccessibleRead(const TStep& step);
  TExpected UndoOrRedo(bool redo);

  // The selection (or the cursor) replaced by bytes: a step of its own in the
  // history, or typing that may join the step before.
  TExpected ReplaceSelection(const std::string& bytes, THistory kind);
  TExpected EraseOrSelection(std::size_t from, std::size_t to, TEffect effect);
  void Send(QWidget* receiver, QEvent& event);
  TControlState State() const;
  void Remember(THistory kind, const std::string& before, TEffect effect);
  std::uint64_t Tick(std::uint64_t milliseconds);

  TBodyView* view;
  std::string start;
  THistory history = THistory::Other;
  // The bytes that the next undo (or redo, where redo is set) gives back.
  struct TReturn {
    bool redo = false;
    std::string bytes;
  };
  std::optional<TReturn> giveBack;
  std::uint64_t clock = 0;
};
