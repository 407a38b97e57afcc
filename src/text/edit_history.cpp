// TEditHistory: steps of edits, the last open to typing that continues it.

#include "text/edit_history.h"

#include <algorithm>
#include <utility>

namespace {

std::size_t BytesOf(const TChange& change) {
  return change.removed.size() + change.inserted.size();
}

}  // namespace

void TEditHistory::Record(TChange edit, bool typed) {
  for (const TChange& dropped : undone) {
    held -= BytesOf(dropped);
  }
  undone.clear();
  applied = {};
  held += BytesOf(edit);
  if (typed && joinable && Join(edit)) {
    return;
  }
  done.push_back(std::move(edit));
  joinable = typed;
}

void TEditHistory::KeepWithin(std::size_t bodySize) {
  const std::size_t bound = std::max(least, bodySize);
  while (held > bound && done.size() + undone.size() > 1 && !done.empty()) {
    held -= BytesOf(done.front());
    done.pop_front();
  }
}

// Typing right after the last typed text (also text typed over a selection,
// which is one step with the run that follows, as in every editor),
// Backspace right before the last erased byte, Delete where the last one erased.
bool TEditHistory::Join(const TChange& edit) {
  TChange& last = done.back();
  const bool lastInserts = !last.inserted.empty();
  const bool lastErases = last.inserted.empty() && !last.removed.empty();
  if (lastInserts && edit.removed.empty() &&
      edit.position == last.position + last.inserted.size()) {
    last.inserted.Append(edit.inserted.View());
    return true;
  }
  if (lastErases && edit.inserted.empty() && !edit.removed.empty()) {
    if (edit.position + edit.removed.size() == last.position) {
      last.removed.Prepend(edit.removed.View());
      last.position = edit.position;
      return true;
    }
    if (edit.position == last.position) {
      last.removed.Append(edit.removed.View());
      return true;
    }
  }
  return false;
}

std::size_t TEditHistory::Undo(TBodyText& body) {
  if (done.empty()) {
    return 0;
  }
  TChange edit = std::move(done.back());
  done.pop_back();
  body.Erase(edit.position, edit.inserted.size());
  body.Insert(edit.position, edit.removed.View());
  applied = {edit.position, edit.inserted, edit.removed};
  undone.push_back(std::move(edit));
  joinable = false;
  return applied.position + applied.inserted.size();
}

std::size_t TEditHistory::Redo(TBodyText& body) {
  if (undone.empty()) {
    return 0;
  }
  TChange edit = std::move(undone.back());
  undone.pop_back();
  body.Erase(edit.position, edit.removed.size());
  body.Insert(edit.position, edit.inserted.View());
  applied = edit;
  done.push_back(std::move(edit));
  joinable = false;
  return applied.position + applied.inserted.size();
}
