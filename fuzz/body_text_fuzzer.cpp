// Applies an edit sequence made from the input to the editable body and to a
// plain byte string, from a starting text the input also gives, and checks
// after each edit that both hold the same bytes and that the body's line,
// UTF-16 and character counts agree with what is recounted in the string; at
// the end the undo history takes every edit back and makes it again, and the
// cuts of the final text into layout pieces agree with a reading of each
// byte. The input's first line is the starting text; every following group of
// bytes is one edit. The whole
// input, as a file's bytes, must also come back from the body's encoding in a
// UTF-8 and in a single-byte set, and in UTF-8 be taken as it stands exactly
// when it is strict UTF-8.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_target.h"
#include "text/body_encoding.h"
#include "text/body_text.h"
#include "text/edit_history.h"
#include "text/piece_cuts.h"
#include "text/utf8_bytes.h"

namespace {

// Two bytes of position, one of kind and length; an insert's bytes follow.
constexpr std::size_t kEditHeader = 3;

std::size_t PositionFrom(std::string_view header, std::size_t size) {
  const auto value =
      static_cast<unsigned char>(header[0]) << 8 | static_cast<unsigned char>(header[1]);
  // A little past the end too, where an edit must change nothing.
  return value % (size + 3);
}

// Characters as a text field counts them: UTF-16 units, a CR LF pair one.
void CheckCharacters(const TBodyText& body, const std::string& model) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < model.size(); ++at) {
    const auto byte = static_cast<unsigned char>(model[at]);
    if ((byte & 0xC0) == 0x80 || (byte == '\n' && at > 0 && model[at - 1] == '\r')) {
      continue;
    }
    FuzzCheck(body.CharacterOf(at) == characters, "a position's character agrees");
    FuzzCheck(body.PositionOfCharacter(characters) == at, "a character's position agrees");
    characters += (byte & 0xF8) == 0xF0 ? 2 : 1;
  }
  FuzzCheck(body.CharacterOf(model.size()) == characters, "the character counts agree");
}

void CheckSame(const TBodyText& body, const std::string& model) {
  const TGapBuffer& buffer = body.Bytes();
  FuzzCheck(buffer.Size() == model.size(), "the sizes agree");
  FuzzCheck(buffer.Text() == model, "the texts agree");
  std::vector<std::size_t> starts = {0};
  for (std::size_t q = 0; q + 1 < model.size(); ++q) {
    if (model[q] == '\r' && model[q + 1] == '\n') {
      starts.push_back(q + 2);
    }
  }
  const TParagraphIndex& paragraphs = body.Paragraphs();
  FuzzCheck(paragraphs.ParagraphCount() == starts.size(), "the paragraph counts agree");
  for (std::size_t paragraph = 0; paragraph < starts.size(); ++paragraph) {
    FuzzCheck(paragraphs.ParagraphStart(paragraph) == starts[paragraph],
              "every paragraph starts where it should");
    FuzzCheck(paragraphs.ParagraphOf(starts[paragraph]) == paragraph,
              "a paragraph's start is in that paragraph");
  }
  std::size_t units = 0;
  const TUtf16Index& utf16 = body.Utf16();
  for (std::size_t at = 0; at < model.size(); ++at) {
    const auto byte = static_cast<unsigned char>(model[at]);
    if ((byte & 0xC0) == 0x80) {
      continue;
    }
    FuzzCheck(utf16.UnitsBefore(at, buffer) == units, "a character's UTF-16 offset agrees");
    FuzzCheck(utf16.PositionOfUnits(units, buffer) == at, "an offset's character agrees");
    units += (byte & 0xF8) == 0xF0 ? 2 : 1;
  }
  FuzzCheck(utf16.Units() == units, "the UTF-16 lengths agree");
  CheckCharacters(body, model);
}

// Whether a reading of one character at a time finds strict UTF-8 throughout.
bool StrictUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = ReadUtf8(bytes, at, false).length;
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

void CheckEncodingRoundTrip(std::string_view bytes) {
  static const TCodePage utf8("UTF-8");
  static const TCodePage koi8r("KOI8-R");
  for (const TCodePage* codePage : {&utf8, &koi8r}) {
    const TBodyEncoding encoding(*codePage);
    const std::string text = encoding.Decoded(std::string(bytes));
    FuzzCheck(encoding.Encoded(text) == bytes, "a body's bytes come back from the encoding");
    // A round trip alone would not see a valid character escaped byte by byte.
    FuzzCheck(codePage != &utf8 || (text == bytes) == StrictUtf8(bytes),
              "exactly the strict UTF-8 bodies are taken as they stand");
  }
}

// The whole text as one paragraph, cut by a grid small enough for the input:
// each question's answer is the cut that a reading of every position finds.
void CheckPieceCuts(const TGapBuffer& text) {
  static const TSpaceBreakTest breaks;
  const TPieceCuts cuts(breaks, 64, 32, 4);
  const std::size_t end = text.Size();
  const std::string bytes = text.Text();
  const TTextWindow window{bytes, true, true};
  const auto startsCluster = [&](std::size_t at) {
    return at == 0 || at == end || breaks.LastClusterStart(window, at - 1, at) == at;
  };
  std::size_t last = 0;
  for (std::size_t at = 0; at < end; ++at) {
    if (cuts.IsCut(text, 0, end, at)) {
      last = at;
    }
    FuzzCheck(cuts.CutAtOrBefore(text, 0, end, at) == last, "the cut before agrees");
    std::size_t next = at + 1;
    while (!cuts.IsCut(text, 0, end, next)) {
      ++next;
    }
    FuzzCheck(cuts.CutAfter(text, 0, end, at) == next, "the cut after agrees");
    FuzzCheck(next - last <= cuts.LongestPiece(), "no piece outgrows the longest");
    // A cluster's own cuts fall before a character that starts none.
    const bool inCluster = !startsCluster(last) || !startsCluster(next);
    FuzzCheck(last == 0 || next == end || inCluster || next - last >= cuts.LeastPiece(),
              "no piece inside the paragraph is shorter than the least");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckEncodingRoundTrip(input);
  const std::size_t lineEnd = std::min(input.find('\n'), input.size());
  std::string model(input.substr(0, lineEnd));
  input.remove_prefix(std::min(lineEnd + 1, input.size()));
  // Checkpoints a few bytes apart and blocks of a few line breaks, so that
  // small inputs meet their edges.
  TBodyText body{model, 8, 5};
  // Each edit is recorded as typed, so that runs join their steps; undoing
  // every step must give back the starting text, redoing them the last.
  TEditHistory history;
  const std::string start = model;

  while (input.size() >= kEditHeader) {
    const std::size_t position = PositionFrom(input, model.size());
    const auto control = static_cast<unsigned char>(input[2]);
    const std::size_t length = control >> 1;
    input.remove_prefix(kEditHeader);
    if ((control & 1) == 0) {
      const std::string_view bytes = input.substr(0, std::min(length, input.size()));
      input.remove_prefix(bytes.size());
      if (position <= model.size() && !bytes.empty()) {
        history.Record({position, {}, std::string(bytes)}, true);
      }
      body.Insert(position, bytes);
      if (position <= model.size()) {
        model.insert(position, bytes);
      }
    } else {
      const std::string lost = position < model.size() ? model.substr(position, length) : "";
      if (!lost.empty()) {
        history.Record({position, lost, {}}, true);
      }
      // An odd length cuts, which gives the bytes back.
      if (length % 2 == 1) {
        FuzzCheck(body.Cut(position, length) == lost, "a cut gives back what it erased");
      } else {
        body.Erase(position, length);
      }
      if (position < model.size()) {
        model.erase(position, length);
      }
    }
    CheckSame(body, model);
    const std::size_t probe = position < model.size() ? position : 0;
    FuzzCheck(body.Bytes().Slice(probe, length) == model.substr(probe, length), "a slice agrees");
  }
  CheckSame(body, model);
  while (history.CanUndo()) {
    history.Undo(body);
  }
  CheckSame(body, start);
  while (history.CanRedo()) {
    history.Redo(body);
  }
  CheckSame(body, model);
  CheckPieceCuts(body.Bytes());
  return 0;
}
