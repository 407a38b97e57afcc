#pragma once
// The editable body with its cursor, its selection and its undo history: what
// a text control changes when the user edits, free of how it is drawn. The
// control finds the positions (a character, a word, a line on the screen);
// this keeps every edit in the history and the selection inside the text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/body_text.h"
#include "text/edit_history.h"
#include "text/shared_bytes.h"

// How an edit joins the undo history.
enum class TEditKind {
  Typed,  // one key's edit: a run of them is one step
  Whole,  // a step of its own: a paste, a drop, a new line, a cut
};

class TBodyEditor {
 public:
  explicit TBodyEditor(std::string bytes = {}) : body(std::move(bytes)) {}

  const TBodyText& Body() const { return body; }
  const TGapBuffer& Bytes() const { return body.Bytes(); }

  // A new text: the cursor at its start, no history to undo.
  void Reset(std::string bytes);
  // The program's own edit, which undo does not take back: the history is
  // dropped, the cursor at the start.
  void Prepend(std::string_view bytes);

  std::size_t Cursor() const { return cursor; }
  std::size_t Anchor() const { return anchor; }
  bool HasSelection() const { return cursor != anchor; }
  std::size_t SelectionStart() const { return cursor < anchor ? cursor : anchor; }
  std::size_t SelectionEnd() const { return cursor < anchor ? anchor : cursor; }
  std::string SelectedBytes() const;

  // Moves the cursor; with extend the anchor stays, so the selection grows
  // or shrinks. Positions past the end are the end.
  void MoveTo(std::size_t position, bool extend);
  // Neither end stays inside a line break: one there goes after it.
  void Select(std::size_t anchorAt, std::size_t cursorAt);

  // The range as an edit takes it: within the text, its end not before its
  // start.
  std::pair<std::size_t, std::size_t> ClampedRange(std::size_t from, std::size_t to) const;
  // Replaces [from, to) by bytes and puts the cursor after them. Gives the
  // bytes it took out, which stay as they are whatever the history does with
  // its steps; nothing when it changed nothing.
  std::optional<TSharedBytes> Replace(std::size_t from, std::size_t to, std::string_view bytes,
                                      TEditKind kind);
  // The selection replaced; with none, bytes inserted at the cursor.
  std::optional<TSharedBytes> ReplaceSelection(std::string_view bytes, TEditKind kind);

  bool CanUndo() const { return history.CanUndo(); }
  bool CanRedo() const { return history.CanRedo(); }
  bool Undo();
  bool Redo();
  // What the last Undo or Redo replaced.
  const TChange& LastApplied() const { return history.LastApplied(); }

  // Each change of the text counts one up, so that a view sees what it drew.
  unsigned long Revision() const { return revision; }

 private:
  std::size_t Clamped(std::size_t position) const;
  // The position, or the one after the line break it stands inside.
  std::size_t OutOfLineBreak(std::size_t position) const;
  // The cursor never stands between the CR and the LF of a line break, after
  // any change however it came: the next key would split the break.
  void StepOutOfLineBreak();

  TBodyText body;
  TEditHistory history;
  std::size_t cursor = 0;
  std::size_t anchor = 0;
  unsigned long revision = 0;
};
