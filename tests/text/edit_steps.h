#pragma once
// The edits of the body's model tests: each applied to the code under test and
// to a plain byte string, with the same meaning past the end (nothing changes).
// A cut must give back what the string loses.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

enum class TEditMove { Insert, Erase, Cut };

struct TEditStep {
  TEditMove move;
  std::size_t position;
  std::string_view bytes = {};  // what an insert inserts
  std::size_t count = 0;        // what an erase or a cut takes at most
};

inline TEditStep Insert(std::size_t position, std::string_view bytes) {
  return {TEditMove::Insert, position, bytes, 0};
}

inline TEditStep Erase(std::size_t position, std::size_t count) {
  return {TEditMove::Erase, position, {}, count};
}

inline TEditStep Cut(std::size_t position, std::size_t count) {
  return {TEditMove::Cut, position, {}, count};
}

template <class TEditable>
void Apply(const TEditStep& step, TEditable& edited, std::string& model) {
  if (step.move == TEditMove::Insert) {
    edited.Insert(step.position, step.bytes);
    if (step.position <= model.size()) {
      model.insert(step.position, step.bytes);
    }
    return;
  }
  const std::string lost =
      step.position < model.size() ? model.substr(step.position, step.count) : std::string();
  if (step.move == TEditMove::Cut) {
    EXPECT_EQ(edited.Cut(step.position, step.count), lost) << "cut at " << step.position;
  } else {
    edited.Erase(step.position, step.count);
  }
  if (step.position < model.size()) {
    model.erase(step.position, step.count);
  }
}
