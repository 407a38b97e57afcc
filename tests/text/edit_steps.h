#pragma once
// The edits of the body's model tests: each applied to the code under test and
// to a plain byte string, with the same meaning past the end (nothing changes).

#include <cstddef>
#include <string>
#include <string_view>

struct TEditStep {
  bool insert;
  std::size_t position;
  std::string_view bytes = {};  // what an insert inserts
  std::size_t count = 0;        // what an erase erases at most
};

inline TEditStep Insert(std::size_t position, std::string_view bytes) {
  return {true, position, bytes, 0};
}

inline TEditStep Erase(std::size_t position, std::size_t count) {
  return {false, position, {}, count};
}

template <class TEditable>
void Apply(const TEditStep& step, TEditable& edited, std::string& model) {
  if (step.insert) {
    edited.Insert(step.position, step.bytes);
    if (step.position <= model.size()) {
      model.insert(step.position, step.bytes);
    }
    return;
  }
  edited.Erase(step.position, step.count);
  if (step.position < model.size()) {
    model.erase(step.position, step.count);
  }
}
