#pragma once
// Ascending positions held as the gaps between them, a few bytes each: a gap
// as a base-128 number, and three or more equal gaps in a row as a zero
// byte, their count and the gap, so that a run of empty lines takes three
// bytes however long it is. No gap is zero, so a zero byte starts nothing
// else. Where the positions start is the holder's to keep.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Appends the gaps between positions[0], ..., positions[count - 1].
void AppendGaps(const std::size_t* positions, std::size_t count, std::string& code);
// Appends count gaps of the same length.
void AppendEqualGaps(std::size_t count, std::size_t gap, std::string& code);

// The positions of a code, walked from the first.
class TGapWalk {
 public:
  TGapWalk(std::string_view gaps, std::size_t first) : code(gaps), position(first) {}

  std::size_t Position() const { return position; }
  // Steps over up to steps gaps, as long as the position stays at or below
  // limit, which it must be at first; returns the steps taken.
  std::size_t Step(std::size_t steps, std::size_t limit = SIZE_MAX);

 private:
  std::size_t Number();

  std::string_view code;
  std::size_t at = 0;
  std::size_t position;
  // The gaps of the current run not yet stepped over, and their length.
  std::size_t runLeft = 0;
  std::size_t runGap = 0;
};
