#pragma once
// Undo and redo of the editable body. Each step is the edits one user action
// made; a run of typing, or of Backspace or Delete, that goes on where the
// last one stopped joins its step, as a text field groups them, so that one
// undo takes back the word typed, not its last letter. What the steps hold
// together is bounded: the oldest go first.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "text/body_text.h"
#include "text/shared_bytes.h"

// One edit already applied: at position, removed gave way to inserted.
struct TChange {
  std::size_t position = 0;
  TSharedBytes removed;
  TSharedBytes inserted;
};

class TEditHistory {
 public:
  // The bytes the steps may always hold, whatever the body's size: a few
  // pastes of a long body would otherwise keep every copy until the end.
  static constexpr std::size_t kLeastBound = 64 * 1024 * 1024;

  explicit TEditHistory(std::size_t leastBound = kLeastBound) : least(leastBound) {}

  // typed: the edit of one key (a character, Backspace, Delete) that may
  // continue the step before; any other edit starts a step of its own.
  void Record(TChange edit, bool typed);
  // The next edit starts a new step, as after a move of the cursor.
  void Seal() { joinable = false; }
  // Drops the oldest steps until what is kept fits the larger of the least
  // bound and the body's size; the newest step stays even where it alone is larger.
  void KeepWithin(std::size_t bodySize);
  // The bytes that the steps hold.
  std::size_t Held() const { return held; }

  bool CanUndo() const { return !done.empty(); }
  bool CanRedo() const { return !undone.empty(); }
  // Take back, or make again, the last step on body; each returns where the
  // cursor goes: after the text that undo gives back, or that redo inserts.
  std::size_t Undo(TBodyText& body);
  std::size_t Redo(TBodyText& body);
  // What the last Undo or Redo did to the body: at position, removed gave way
  // to inserted; empty again after the next edit, which must not keep the
  // bytes of steps it dropped.
  const TChange& LastApplied() const { return applied; }

 private:
  bool Join(const TChange& edit);

  // A step is one edit: typing that goes on joins the edit before.
  std::deque<TChange> done;
  std::vector<TChange> undone;
  TChange applied;
  bool joinable = false;
  std::size_t least;
  std::size_t held = 0;
};
