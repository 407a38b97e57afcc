#pragma once
// The editable body: its bytes and where its lines start, kept together so
// that no edit can leave the index behind the text.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/gap_buffer.h"
#include "text/line_index.h"

class TBodyText {
 public:
  // Takes over the bytes, as the reader produced them.
  explicit TBodyText(std::string bytes) : buffer(std::move(bytes)), lines(buffer) {}

  const TGapBuffer& Bytes() const { return buffer; }
  const TLineIndex& Lines() const { return lines; }

  // Positions past the end change nothing, as in the buffer.
  void Insert(std::size_t position, std::string_view bytes);
  void Erase(std::size_t position, std::size_t count);

 private:
  TGapBuffer buffer;
  TLineIndex lines;
};
