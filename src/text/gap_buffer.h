#pragma once
// The editable body as bytes: one buffer with a gap at the place of the last
// edit, so that typing and deleting there move no bytes but the few they
// touch, at any body size. It takes over the bytes it is given without a copy.
// Positions are byte offsets from the start of the text.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

class TGapBuffer {
 public:
  // The least room an insert that finds the gap full makes.
  static constexpr std::size_t kLeastGrowth = 65536;

  TGapBuffer() = default;
  explicit TGapBuffer(std::string text);

  std::size_t Size() const { return storage.size() - GapSize(); }
  char At(std::size_t position) const;
  // count bytes from position, cut at the end of the text.
  std::string Slice(std::size_t position, std::size_t count) const;
  std::string Text() const { return Slice(0, Size()); }
  // The bytes [from, to) as they lie, in at most two runs, the second empty
  // when the gap is not inside: for passes that read at memory speed.
  std::pair<std::string_view, std::string_view> Runs(std::size_t from, std::size_t to) const;
  // The whole text in one piece, for a pass over all of it: the gap moves to
  // the end, which changes no byte of the text.
  std::string_view Contiguous() const;

  // position is at most Size(); past the end, the call changes nothing.
  void Insert(std::size_t position, std::string_view bytes);
  // Removes up to count bytes from position.
  void Erase(std::size_t position, std::size_t count);
  // Removes them as Erase does and gives them back. Where they fill at least
  // half of the buffer's storage, the storage becomes them and what stays
  // gets a new one, so that taking out most of a long text allocates only
  // what stays.
  std::string Cut(std::size_t position, std::size_t count);

 private:
  std::size_t GapSize() const { return gapEnd - gapStart; }
  void MoveGapTo(std::size_t position) const;
  void GrowGap(std::size_t needed);
  std::string TakeStorage(std::size_t position, std::size_t count);

  mutable std::string storage;
  mutable std::size_t gapStart = 0;
  mutable std::size_t gapEnd = 0;
};
