#pragma once
// The editable body: its bytes, where its paragraphs start and where its UTF-16
// offsets fall, kept together so that no edit can leave an index behind the
// text.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "text/gap_buffer.h"
#include "text/paragraph_index.h"
#include "text/utf16_index.h"

class TBodyText {
 public:
  // Takes over the bytes, the control's UTF-8; the stride of the UTF-16
  // checkpoints and the paragraph index's blocks are for tests to make small.
  explicit TBodyText(std::string bytes, std::size_t utf16Stride = TUtf16Index::kStride,
                     std::size_t paragraphBlock = TPositionBlocks::kMost)
      : buffer(std::move(bytes)), paragraphs(buffer, paragraphBlock), utf16(buffer, utf16Stride) {}

  const TGapBuffer& Bytes() const { return buffer; }
  const TParagraphIndex& Paragraphs() const { return paragraphs; }
  const TUtf16Index& Utf16() const { return utf16; }

  // Characters as a text field counts them: UTF-16 units, with a line break
  // (CR LF) one character. The position of a character inside a line break,
  // or past the end, is the end of its paragraph or of the text.
  std::size_t CharacterOf(std::size_t position) const;
  std::size_t PositionOfCharacter(std::size_t character) const;

  // Where a paragraph ends before its line break, and where the next one
  // starts after it; both are the end of the text for the last paragraph.
  std::size_t ParagraphEnd(std::size_t paragraph) const;
  std::size_t NextParagraphStart(std::size_t paragraph) const;
  // The start of the code point before the position, a line break (CR LF)
  // one: what Backspace takes back, a code point at a time.
  std::size_t PreviousCodePoint(std::size_t position) const;
  // The paragraph that holds the position, with its line break.
  std::pair<std::size_t, std::size_t> ParagraphAround(std::size_t position) const;

  // Positions past the end change nothing, as in the buffer.
  void Insert(std::size_t position, std::string_view bytes);
  void Erase(std::size_t position, std::size_t count);
  // Erases, and gives back the bytes erased, as the buffer cuts them.
  std::string Cut(std::size_t position, std::size_t count);

 private:
  // The bytes from position that an erase of count takes, and the UTF-16
  // units they hold, read before they go.
  std::pair<std::size_t, std::size_t> Erasable(std::size_t position, std::size_t count) const;
  void Erased(std::size_t position, std::size_t erased, std::size_t erasedUnits);

  TGapBuffer buffer;
  TParagraphIndex paragraphs;
  TUtf16Index utf16;
};
