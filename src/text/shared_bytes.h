#pragma once
// Bytes that an undo step holds and that others may go on reading after the
// step has changed or gone, such as the offer of a selection that an edit
// took out: they share one copy, read-only. A change copies them first while
// anyone else reads them, and changes them in place otherwise, so that a run
// of Backspace that grows its step copies nothing.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class TSharedBytes {
 public:
  TSharedBytes() = default;
  // Takes over the bytes without a copy; not explicit, so that a step is
  // written with its bytes as strings.
  TSharedBytes(std::string bytes);

  std::string_view View() const { return bytes ? std::string_view(*bytes) : std::string_view(); }
  std::size_t size() const { return bytes ? bytes->size() : 0; }
  bool empty() const { return size() == 0; }
  // The bytes for a reader that keeps them, whatever becomes of this.
  std::shared_ptr<const std::string> Share() const { return bytes; }

  void Append(std::string_view more);
  void Prepend(std::string_view more);

 private:
  // The bytes to change, copied first while someone else reads them.
  std::string& Own();

  std::shared_ptr<std::string> bytes;
};
