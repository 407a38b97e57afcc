// TEditHistory: steps of edits, the last open to typing that continues it.

#include "text/edit_history.h"

#include <utility>

void TEditHistory::Record(TChange edit, bool typed) {
  undone.clear();
  if (typed && joinable && Join(edit)) {
    return;
  }
  done.push_back({std::move(edit)});
  joinable = typed;
}

// Typing right after the last typed text, Backspace right before the last
// erased byte, Delete where the last one erased.
bool TEditHistory::Join(const TChange& edit) {
  TChange& last = done.back().back();
  const bool lastInserts = !last.inserted.empty() && last.removed.empty();
  const bool lastErases = last.inserted.empty() && !last.removed.empty();
  if (lastInserts && edit.removed.empty() &&
      edit.position == last.position + last.inserted.size()) {
    last.inserted += edit.inserted;
    return true;
  }
  if (lastErases && edit.inserted.empty() && !edit.removed.empty()) {
    if (edit.position + edit.removed.size() == last.position) {
      last.removed.insert(0, edit.removed);
      last.position = edit.position;
      return true;
    }
    if (edit.position == last.position) {
      last.removed += edit.removed;
      return true;
    }
  }
  return false;
}

std::size_t TEditHistory::Undo(TBodyText& body) {
  if (done.empty()) {
    return 0;
  }
  TStep step = std::move(done.back());
  done.pop_back();
  for (auto edit = step.rbegin(); edit != step.rend(); ++edit) {
    body.Erase(edit->position, edit->inserted.size());
    body.Insert(edit->position, edit->removed);
  }
  const std::size_t cursor = step.front().position + step.front().removed.size();
  undone.push_back(std::move(step));
  joinable = false;
  return cursor;
}

std::size_t TEditHistory::Redo(TBodyText& body) {
  if (undone.empty()) {
    return 0;
  }
  TStep step = std::move(undone.back());
  undone.pop_back();
  for (const TChange& edit : step) {
    body.Erase(edit.position, edit.removed.size());
    body.Insert(edit.position, edit.inserted);
  }
  const std::size_t cursor = step.back().position + step.back().inserted.size();
  done.push_back(std::move(step));
  joinable = false;
  return cursor;
}
