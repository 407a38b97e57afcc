#pragma once
// What one step of the body control's script may do to its bytes, and the
// checks of the control's state after it: the bytes as the step's known
// effect says, the bytes it may not touch still there, the cursor and the
// selection's anchor on places where the cursor may stand.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class TEffect {
  Unchanged,     // the bytes stay as they were
  Exact,         // the bytes become text
  Within,        // only [from, to) of the bytes before may change
  ErasedBefore,  // some bytes that end at to are erased, none before from
  ErasedAfter,   // some bytes that start at from are erased, none from to on
};

struct TExpected {
  TEffect effect = TEffect::Unchanged;
  std::string text;
  std::size_t from = 0;
  std::size_t to = 0;
  // Where the step puts the cursor and the anchor, where that is known.
  std::optional<std::size_t> cursor;
  std::optional<std::size_t> anchor;
};

// A step whose effect on the bytes the effect says, within [from, to).
TExpected Touching(TEffect effect, std::size_t from, std::size_t to);
// A step that gives exactly these bytes.
TExpected Giving(std::string text);
// A step that edits nothing and puts the cursor and the anchor there.
TExpected Placing(std::size_t cursor, std::size_t anchor);
// The bytes before with [from, to) replaced by bytes, the cursor after them.
TExpected Replaced(std::string_view before, std::size_t from, std::size_t to,
                   std::string_view bytes);

struct TControlState {
  std::string bytes;
  std::size_t cursor = 0;
  std::size_t anchor = 0;
};

void CheckStep(std::string_view before, const TExpected& expected, const TControlState& after);
