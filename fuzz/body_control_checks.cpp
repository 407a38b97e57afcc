// Each check names the property it holds in its failure line, so that a
// saved crash input's log says what broke before its steps are decoded.

#include "body_control_checks.h"

#include <algorithm>

#include "body_control_model.h"
#include "fuzz_check.h"

namespace {

// Tells whether the bytes before from and from to onwards survive in after. Needs from <= to <=
// before.size(). The size test comes first so that head and tail cannot share bytes: for "abcdef"
// with range 2 to 4, "abXYZef" passes, but "abf" is shorter than the 4 bytes to keep.
bool KeepsOutside(std::string_view before, std::string_view after, std::size_t from,
                  std::size_t to) {
  const std::size_t tail = before.size() - to;
  return after.size() >= from + tail && after.substr(0, from) == before.substr(0, from) &&
         after.substr(after.size() - tail) == before.substr(to);
}

// after is before with one run of bytes in [from, to) erased, a run that
// touches the end (atEnd) or the start of that range; the run's other edge
// is a place where the cursor may stand, so no line break or character is
// split.
void CheckErased(std::string_view before, std::string_view after, std::size_t from, std::size_t to,
                 bool atEnd) {
  FuzzCheck(after.size() <= before.size(), "an erasing key inserts nothing");
  FuzzCheck(KeepsOutside(before, after, from, to), "an erasing key keeps the bytes around it");
  // The sizes are unsigned, so this difference makes sense only under the first check, that after
  // is no longer than before.
  const std::size_t erased = before.size() - after.size();
  FuzzCheck(erased <= to - from, "an erasing key stays in its range");
  const std::size_t kept = to - from - erased;
  // Whatever the range keeps lies on the side away from the erased run. With "abcdef", range 1 to
  // 5 and 2 bytes erased, atEnd keeps "bc" from 1, giving "abcf"; otherwise it keeps "de" from 3,
  // giving "adef".
  const std::size_t keptFrom = atEnd ? from : to - kept;
  FuzzCheck(after.substr(from, kept) == before.substr(keptFrom, kept),
            "an erasing key erases one run next to the cursor");
  // The run's inner edge, as an offset into before; in the example above it is 3 both ways. With
  // nothing erased it falls on the range's own end or start.
  const std::size_t edge = atEnd ? to - erased : from + erased;
  FuzzCheck(IsCursorStop(before, edge), "an erasing key splits no character or line break");
}

void CheckBytes(std::string_view before, const TExpected& expected, std::string_view after) {
  switch (expected.effect) {
    case TEffect::Unchanged:
      FuzzCheck(after == before, "a step that edits nothing leaves the bytes as they were");
      return;
    case TEffect::Exact:
      FuzzCheck(after == expected.text, "a step of known effect gives the model's bytes");
      return;
    case TEffect::Within:
      // What now stands inside the range is left open here; only the checks in CheckStep that hold
      // for every step still apply to it.
      FuzzCheck(KeepsOutside(before, after, expected.from, expected.to),
                "the bytes that a step does not touch are still there");
      return;
    case TEffect::ErasedBefore:
      CheckErased(before, after, expected.from, expected.to, true);
      return;
    case TEffect::ErasedAfter:
      CheckErased(before, after, expected.from, expected.to, false);
      return;
  }
}

}  // namespace

// For steps whose exact result is not predicted: from and to are offsets into the bytes before the
// step, and no cursor or anchor is set.
TExpected Touching(TEffect effect, std::size_t from, std::size_t to) {
  TExpected expected;
  expected.effect = effect;
  expected.from = from;
  expected.to = to;
  return expected;
}

TExpected Giving(std::string text) {
  TExpected expected;
  expected.effect = TEffect::Exact;
  expected.text = std::move(text);
  return expected;
}

TExpected Placing(std::size_t cursor, std::size_t anchor) {
  TExpected expected;
  expected.cursor = cursor;
  expected.anchor = anchor;
  return expected;
}

// Builds the expectation for swapping a range for the given bytes; an empty range inserts and
// empty bytes erase. Offsets past the end are pulled in.
TExpected Replaced(std::string_view before, std::size_t from, std::size_t to,
                   std::string_view bytes) {
  from = std::min(from, before.size());
  // from is limited first because clamp needs its lower bound to be no greater than its upper one.
  // In "hello", from 9 and to 2 both become 5, so "!" is appended.
  to = std::clamp(to, from, before.size());
  if (from == to && bytes.empty()) {
    return {};
  }
  std::string text;
  text.append(before.substr(0, from)).append(bytes).append(before.substr(to));
  TExpected expected = Giving(std::move(text));
  // The offset just after the inserted bytes, counted in the new text rather than in before.
  // Cursor and anchor share the result, so no selection is expected to remain.
  const std::size_t cursor = ModelCursorAfterEdit(expected.text, from + bytes.size());
  expected.cursor = cursor;
  expected.anchor = cursor;
  return expected;
}

// Compares the bytes with the expectation, then checks what must hold after any step, whatever was
// expected. Exact cursor and anchor positions are compared only where the expectation names them.
void CheckStep(std::string_view before, const TExpected& expected, const TControlState& after) {
  CheckBytes(before, expected, after.bytes);
  FuzzCheck(IsBodyUtf8(after.bytes), "the control's bytes are UTF-8 and its escapes");
  FuzzCheck(IsCursorStop(after.bytes, after.cursor),
            "the cursor stands neither inside a line break nor inside a character");
  FuzzCheck(IsCursorStop(after.bytes, after.anchor),
            "the anchor stands neither inside a line break nor inside a character");
  if (expected.cursor) {
    FuzzCheck(after.cursor == *expected.cursor, "the cursor is where the step puts it");
  }
  if (expected.anchor) {
    FuzzCheck(after.anchor == *expected.anchor, "the anchor is where the step puts it");
  }
}
