// TBodyText: every edit of the bytes tells each index what it replaced.

#include "text/body_text.h"

#include <algorithm>

#include "text/utf8_bytes.h"

void TBodyText::Insert(std::size_t position, std::string_view bytes) {
  if (position > buffer.Size() || bytes.empty()) {
    return;
  }
  buffer.Insert(position, bytes);
  paragraphs.Replaced(position, 0, bytes.size(), buffer);
  utf16.Replaced(position, 0, 0, bytes.size(), buffer);
}

void TBodyText::Erase(std::size_t position, std::size_t count) {
  const auto [erased, erasedUnits] = Erasable(position, count);
  if (erased == 0) {
    return;
  }
  buffer.Erase(position, erased);
  Erased(position, erased, erasedUnits);
}

std::string TBodyText::Cut(std::size_t position, std::size_t count) {
  const auto [erased, erasedUnits] = Erasable(position, count);
  if (erased == 0) {
    return {};
  }
  std::string cut = buffer.Cut(position, erased);
  Erased(position, erased, erasedUnits);
  return cut;
}

// The units come from the checkpoints on either side, so that erasing most of
// a long text counts no more than the bytes from them, not all it erases.
std::pair<std::size_t, std::size_t> TBodyText::Erasable(std::size_t position,
                                                        std::size_t count) const {
  if (position >= buffer.Size()) {
    return {0, 0};
  }
  const std::size_t end = position + std::min(count, buffer.Size() - position);
  return {end - position, utf16.UnitsBefore(end, buffer) - utf16.UnitsBefore(position, buffer)};
}

void TBodyText::Erased(std::size_t position, std::size_t erased, std::size_t erasedUnits) {
  paragraphs.Replaced(position, erased, 0, buffer);
  utf16.Replaced(position, erased, erasedUnits, 0, buffer);
}

std::size_t TBodyText::CharacterOf(std::size_t position) const {
  position = std::min(position, buffer.Size());
  return utf16.UnitsBefore(position, buffer) - paragraphs.ParagraphOf(position);
}

// Each line break before a paragraph takes one unit more than the character it
// counts as, so the paragraph that holds a character is the last whose start
// counts at most that character.
std::size_t TBodyText::PositionOfCharacter(std::size_t character) const {
  std::size_t first = 0;
  std::size_t last = paragraphs.ParagraphCount() - 1;
  while (first < last) {
    const std::size_t middle = first + (last - first + 1) / 2;
    if (utf16.UnitsBefore(paragraphs.ParagraphStart(middle), buffer) - middle <= character) {
      first = middle;
    } else {
      last = middle - 1;
    }
  }
  return std::min(utf16.PositionOfUnits(character + first, buffer), ParagraphEnd(first));
}

std::size_t TBodyText::NextParagraphStart(std::size_t paragraph) const {
  return paragraph + 1 < paragraphs.ParagraphCount() ? paragraphs.ParagraphStart(paragraph + 1)
                                                     : buffer.Size();
}

std::size_t TBodyText::ParagraphEnd(std::size_t paragraph) const {
  return paragraph + 1 < paragraphs.ParagraphCount() ? paragraphs.ParagraphStart(paragraph + 1) - 2
                                                     : buffer.Size();
}

std::pair<std::size_t, std::size_t> TBodyText::ParagraphAround(std::size_t position) const {
  const std::size_t paragraph = paragraphs.ParagraphOf(position);
  return {paragraphs.ParagraphStart(paragraph), NextParagraphStart(paragraph)};
}

std::size_t TBodyText::PreviousCodePoint(std::size_t position) const {
  position = std::min(position, buffer.Size());
  if (position == 0) {
    return 0;
  }
  if (position >= 2 && buffer.At(position - 1) == '\n' && buffer.At(position - 2) == '\r') {
    return position - 2;
  }
  std::size_t at = position - 1;
  while (at > 0 && IsContinuation(buffer.At(at))) {
    --at;
  }
  return at;
}
